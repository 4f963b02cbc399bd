'use strict';
// The shell bridge in app pages on the real desktop: what an app page can call and what every other page,
// frame or window cannot.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startDesktop, startShell } = require('./harness');

const SKIP = require('./harness').skipReason() || false;
const { startServer } = require('./fixture-servers');

const MAIN = 'main';
const PANEL = /^1:https:\/\/panel\.morvena\.invalid\/avukat\?_mrv=\d+&a=1&b=2$/;

let desktop;
let shell;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
  shell = await startShell(desktop, { mainPage: 'test/bridge.html' });
  await shell.pageReady(MAIN, 'lunvar://localhost/test/bridge.html');
});
test.after(async () => {
  if (SKIP) return;
  await shell.stop();
  await desktop.stop();
});

// Calls through window.__KABUK__ in a window's page; gives { ok, value } or { ok: false, error, type }.
async function viaBridge(label, expression) {
  const r = await shell.evaluate(label, `
    try { return { ok: true, value: await (${expression}) }; }
    catch (e) { return { ok: false, error: e, type: typeof e }; }`);
  assert.ok(r.ok, r.error);
  return r.value;
}

function commandsFrom(history, window) {
  return history.filter((e) => e.what === 'command' && (!window || e.window === window)).map((e) => e.name);
}

test('an app page gets the version, its shell commands and events', { skip: SKIP }, async () => {
  assert.deepEqual(await viaBridge(MAIN, '__KABUK__.app.getVersion()'), { ok: true, value: '1.2.175' });
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('agent_taban')"), { ok: true, value: 'http://127.0.0.1:8791' });

  await viaBridge(MAIN, `(async () => {
    window.alinan = [];
    window.birak = await __KABUK__.event.listen('mrv-cekirdek', (e) => alinan.push(e));
    window.kontrol = [];
    await __KABUK__.event.listen('kontrol', (e) => kontrol.push(e.payload));
  })()`);
  await shell.emit('mrv-cekirdek', { durum: 'yeniden', sayi: 2 });
  await shell.emit('kontrol', 1);
  await shell.waitFor(async () => (await viaBridge(MAIN, 'kontrol.length')).value === 1, 'the first events');
  const got = (await viaBridge(MAIN, 'alinan')).value;
  assert.equal(got.length, 1);
  assert.deepEqual(got[0].payload, { durum: 'yeniden', sayi: 2 });

  // After unlistening, the handler hears nothing more (events arrive in order: the second control proves it).
  await viaBridge(MAIN, 'birak()');
  await shell.emit('mrv-cekirdek', { durum: 'sonra' });
  await shell.emit('kontrol', 2);
  await shell.waitFor(async () => (await viaBridge(MAIN, 'kontrol.length')).value === 2, 'the second control event');
  assert.equal((await viaBridge(MAIN, 'alinan.length')).value, 1);
});

test('every refusal reaches the page as plain text', { skip: SKIP }, async () => {
  const cases = [
    ["__KABUK__.core.invoke('HAZIR')", 'command HAZIR not found'],
    ["__KABUK__.core.invoke('Agent_Taban')", 'command Agent_Taban not found'],
    ["__KABUK__.core.invoke('kartin_profili', {})", 'invalid args `parmakizi` for command `kartin_profili`: a string is required'],
    ["__KABUK__.core.invoke('tarayicida_ac', { adres: 5 })", 'invalid args `adres` for command `tarayicida_ac`: a string is required'],
    ["__KABUK__.core.invoke('tarayicida_ac', { adres: 'http://localhost:8791/' })", 'izin verilmeyen adres'],
    ["__KABUK__.core.invoke('opener|open_url', { url: 'https://example.invalid/' })", 'opener|open_url not allowed'],
    ["__KABUK__.core.invoke('plugin:opener|open_url', { url: 'https://example.invalid/' })", 'plugin:opener|open_url not allowed'],
    ["__KABUK__.core.invoke('process|exit', { code: 3 })", 'process|exit not allowed'],
    ["__KABUK__.core.invoke('event|listen', { event: 'x' })", 'invalid args `handler` for command `event|listen`'],
    ['__KABUK__.core.invoke(42)', 'komut adı metin olmalı'],
    ["__KABUK__.event.listen('x', 'işlev değil')", 'olay dinleyicisi bir işlev olmalı'],
  ];
  for (const [expression, text] of cases) {
    assert.deepEqual(await viaBridge(MAIN, expression), { ok: false, error: text, type: 'string' }, expression);
  }
  assert.deepEqual(shell.opened(), [], 'nothing was opened');
  assert.ok(await shell.window(MAIN), 'nothing closed the window');
});

test('the page world never sees the raw message handler', { skip: SKIP }, async () => {
  const r = await shell.evaluate(MAIN, `return {
    webkit: typeof window.webkit,
    handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kabuk),
    writable: (() => { try { window.__KABUK__ = 1; } catch (e) {} return typeof window.__KABUK__; })(),
  }`);
  assert.ok(r.ok, r.error);
  assert.deepEqual(r.value, { webkit: 'undefined', handler: false, writable: 'object' });
});

test('the browser commands hand their address to the real opener', { skip: SKIP }, async () => {
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('tarayicida_ac', { adres: 'http://127.0.0.1:9/bir yol?x=1&y=2' })"), { ok: true, value: null });
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('panel_ac', { q: 'a=1&b=2' })"), { ok: true, value: null });
  await shell.waitFor(() => shell.opened().length === 2, 'the opener to run twice');
  // Both commands run as tasks: their openers may start in either order.
  const opened = shell.opened();
  assert.equal(opened.length, 2);
  assert.ok(opened.includes('1:http://127.0.0.1:9/bir yol?x=1&y=2'), `one argument, unchanged: ${opened}`);
  assert.equal(opened.filter((l) => PANEL.test(l)).length, 1, `${opened}`);
});

test('the card map through the bridge', { skip: SKIP }, async () => {
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('profil_kart_kaydet', { parmakizi: '  ab12cd ' })"), { ok: true, value: null });
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('kartin_profili', { parmakizi: 'AB12CD' })"), { ok: true, value: 'varsayilan' });
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('kartin_profili', { parmakizi: 'baska' })"), { ok: true, value: null });
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('profil_kart_kaydet', { parmakizi: '   ' })"), { ok: false, error: 'parmak izi boş', type: 'string' });
});

test('another app window may call shell commands but none of the framework', { skip: SKIP }, async (t) => {
  const made = await shell.createWindow({ label: 'ikinci', title: 'İkinci', page: 'test/bridge.html', width: 300, height: 200, visible: true });
  assert.ok(made.ok, made.error);
  t.after(() => shell.close('ikinci'));
  await shell.pageReady('ikinci', 'lunvar://localhost/test/bridge.html');
  assert.deepEqual(await viaBridge('ikinci', "__KABUK__.core.invoke('agent_taban')"), { ok: true, value: 'http://127.0.0.1:8791' });
  assert.deepEqual(await viaBridge('ikinci', '__KABUK__.app.getVersion()'), { ok: false, error: 'app|version not allowed', type: 'string' });
  assert.deepEqual(await viaBridge('ikinci', "__KABUK__.event.listen('x', () => {})"), { ok: false, error: 'event|listen not allowed', type: 'string' });
});

test('a frame of another origin inside the main window can call nothing', { skip: SKIP }, async (t) => {
  const frame = await startServer({
    '/cerceve.html': {
      body: `<!doctype html><meta charset="utf-8"><script>
        const rapor = {};
        rapor.kabuk = typeof window.__KABUK__;
        rapor.webkit = typeof window.webkit;
        try { rapor.ust = typeof parent.__KABUK__; } catch (e) { rapor.ust = 'engellendi'; }
        const istek = (id, adres) => new CustomEvent('__kabuk:istek', { detail: JSON.stringify({ id, cmd: 'tarayicida_ac', args: { adres } }) });
        try { parent.dispatchEvent(istek(1, 'http://127.0.0.1:1/cerceve-ust')); rapor.ustOlay = 'gitti'; } catch (e) { rapor.ustOlay = 'engellendi'; }
        window.dispatchEvent(istek(2, 'http://127.0.0.1:2/cerceve-kendi'));
        try { window.webkit.messageHandlers.kabuk.postMessage('{}'); rapor.dogrudan = 'gitti'; } catch (e) { rapor.dogrudan = 'yok'; }
        parent.postMessage({ cerceve: rapor }, '*');
      </script>`,
    },
  });
  t.after(() => frame.stop());
  assert.ok((await shell.load(MAIN, 'lunvar://localhost/test/cerceve.html')).ok);
  await shell.waitFor(async () => {
    const r = await shell.evaluate(MAIN, 'return typeof window.cerceveYukle');
    return r.ok && r.value === 'function';
  }, 'the frame host page');
  const before = commandsFrom(await shell.history()).length;
  await shell.evaluate(MAIN, `cerceveYukle('${frame.origin}/cerceve.html'); return true`);
  const report = await shell.waitFor(async () => (await shell.evaluate(MAIN, 'return window.cerceveRaporu')).value, 'the frame report');
  assert.deepEqual(report, { kabuk: 'undefined', webkit: 'undefined', ust: 'engellendi', ustOlay: 'engellendi', dogrudan: 'yok' });

  // The top page still works: its call comes after the frame's attempts and is the only command since.
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('tarayicida_ac', { adres: 'http://127.0.0.1:3/ust-sayfa' })"), { ok: true, value: null });
  assert.deepEqual(commandsFrom(await shell.history()).slice(before), ['tarayicida_ac']);
  await shell.waitFor(() => shell.opened().some((l) => l.endsWith('/ust-sayfa')), 'the top page\'s call');
  assert.ok(!shell.opened().some((l) => l.includes('/cerceve-')), 'nothing the frame asked for was opened');
});

test('a malformed request gets a refusal, not a command', { skip: SKIP }, async () => {
  const before = commandsFrom(await shell.history()).length;
  const sent = await shell.evaluate(MAIN, `
    window.bozukYanitlar = {};
    window.addEventListener('__kabuk:yanit', (e) => {
      try { const y = JSON.parse(e.detail); if (y.id >= 70) window.bozukYanitlar[y.id] = y; } catch (_) {}
    });
    for (const detay of ['{"id":71,"cmd":5}', '{"id":72}', '{"id":73,"cmd":null,"args":{}}']) {
      window.dispatchEvent(new CustomEvent('__kabuk:istek', { detail: detay }));
    }
    return true;`);
  assert.ok(sent.ok, sent.error);
  const answers = await shell.waitFor(async () => {
    const r = await shell.evaluate(MAIN, 'return window.bozukYanitlar');
    return r.ok && Object.keys(r.value).length >= 3 && r.value;
  }, 'the three refusals');
  assert.deepEqual(answers, {
    71: { id: 71, ok: false, error: 'geçersiz istek' },
    72: { id: 72, ok: false, error: 'geçersiz istek' },
    73: { id: 73, ok: false, error: 'geçersiz istek' },
  });
  assert.deepEqual(commandsFrom(await shell.history()).slice(before), [], 'no command ran');
});

test('an app window navigated off the app origin can call nothing', { skip: SKIP }, async (t) => {
  const outside = await startServer({ '/disarisi.html': { body: '<!doctype html><meta charset="utf-8"><p>dışarısı</p>' } });
  t.after(async () => {
    await outside.stop();
    assert.ok((await shell.load(MAIN, 'lunvar://localhost/test/bridge.html')).ok);
    await shell.pageReady(MAIN, 'lunvar://localhost/test/bridge.html');
  });
  const before = commandsFrom(await shell.history()).length;
  const openedBefore = shell.opened().length;
  const url = `${outside.origin}/disarisi.html`;
  assert.ok((await shell.load(MAIN, url)).ok);
  await shell.pageReady(MAIN, url);
  const r = await shell.evaluate(MAIN, `
    const rapor = { kabuk: typeof window.__KABUK__, webkit: typeof window.webkit };
    window.dispatchEvent(new CustomEvent('__kabuk:istek', { detail: JSON.stringify({ id: 1, cmd: 'tarayicida_ac', args: { adres: 'http://127.0.0.1:4/disaridan' } }) }));
    return rapor;`);
  assert.ok(r.ok, r.error);
  assert.deepEqual(r.value, { kabuk: 'undefined', webkit: 'undefined' });
  // Back on the app page, an allowed call of the same window: once it is answered, anything the outside
  // page's request had started would have shown before it.
  // (The window's history already holds the app page's first load, so the wait is for its bridge.)
  assert.ok((await shell.load(MAIN, 'lunvar://localhost/test/bridge.html')).ok);
  await shell.waitFor(async () => {
    const kabuk = await shell.evaluate(MAIN, 'return typeof window.__KABUK__');
    return kabuk.ok && kabuk.value !== 'undefined';
  }, 'the app page again');
  assert.deepEqual(await viaBridge(MAIN, "__KABUK__.core.invoke('agent_taban')"), { ok: true, value: 'http://127.0.0.1:8791' });
  assert.deepEqual(commandsFrom(await shell.history()).slice(before), ['agent_taban'], 'no command ran');
  assert.equal(shell.opened().length, openedBefore, 'nothing was opened');
});
