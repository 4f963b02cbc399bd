'use strict';
// A run-time window on an external address (as the UYAP window is made): its own data folder with cookies
// that survive a restart, its start-up script in every frame before the page's own scripts, and no way to
// the shell's commands or the embedded pages.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startDesktop, startShell } = require('./harness');

const SKIP = require('./harness').skipReason() || false;
const { startServer } = require('./fixture-servers');

// Not 'uyap': the shell's UYAP watcher owns that window and closes it when its core asks for none.
const LABEL = 'uzak';
const INIT = 'window.__E2E_BASLANGIC__ = (window.__E2E_BASLANGIC__ || 0) + 1;';

// Every frame reports to the top whether the start-up script ran before its own first script.
const frameScript = (name) => `<script>
  window.top.postMessage({ cerceve: '${name}', once: window.__E2E_BASLANGIC__ === 1 }, '*');
</script>`;

let desktop;
let portal;
let other;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
  other = await startServer({ '/yabanci.html': { body: frameScript('baska-koken') } });
  portal = await startServer({
    '/portal.html': {
      body: `<!doctype html><meta charset="utf-8"><title>Portal</title>
        <script>
          window.sonuclar = [{ cerceve: 'ust', once: window.__E2E_BASLANGIC__ === 1 }];
          window.addEventListener('message', (e) => { if (e.data && e.data.cerceve) sonuclar.push(e.data); });
          document.cookie = 'oturum=acik-123; Max-Age=86400; path=/';
        </script>
        <iframe src="/ic.html"></iframe>
        <iframe srcdoc="${frameScript('srcdoc').replace(/"/g, '&quot;')}"></iframe>
        <iframe src="${other.origin}/yabanci.html"></iframe>
        <script>
          const f = document.createElement('iframe');
          f.src = '/ic.html?sonradan';
          document.body.appendChild(f);
        </script>`,
    },
    '/ic.html': { body: frameScript('ayni-koken') },
  });
});
test.after(async () => {
  if (SKIP) return;
  await portal.stop();
  await other.stop();
  await desktop.stop();
});

function windowDesc(dataDir) {
  return { label: LABEL, title: 'UYAP', url: `${portal.origin}/portal.html`, width: 900, height: 700, visible: true, data_dir: dataDir, init_script: INIT };
}

async function evaluate(shell, script) {
  const r = await shell.evaluate(LABEL, script);
  assert.ok(r.ok, r.error);
  return r.value;
}

test('the start-up script runs in every frame before the page; the page can reach neither the shell nor its pages', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const dataDir = path.join(shell.home, 'uyap-veri');
  assert.ok((await shell.createWindow(windowDesc(dataDir))).ok);

  const results = await shell.waitFor(async () => {
    const r = await shell.evaluate(LABEL, 'return window.sonuclar || null');
    return r.ok && r.value && r.value.length >= 5 && r.value;
  }, 'every frame to report');
  const seen = results.map((r) => `${r.cerceve}:${r.once}`).sort();
  assert.deepEqual(seen, ['ayni-koken:true', 'ayni-koken:true', 'baska-koken:true', 'srcdoc:true', 'ust:true']);

  const probe = await evaluate(shell, `
    const sonuc = {
      kabuk: typeof window.__KABUK__,
      webkit: typeof window.webkit,
    };
    try { const r = await fetch('lunvar://localhost/index.html'); sonuc.fetch = 'okundu ' + (await r.text()).length; }
    catch (e) { sonuc.fetch = 'engellendi'; }
    sonuc.xhr = await new Promise((coz) => {
      const x = new XMLHttpRequest();
      x.onload = () => coz('okundu ' + x.responseText.length);
      x.onerror = () => coz('engellendi');
      try { x.open('GET', 'lunvar://localhost/uyap-inject.js'); x.send(); } catch (e) { coz('engellendi'); }
    });
    window.dispatchEvent(new CustomEvent('__kabuk:istek', { detail: JSON.stringify({ id: 1, cmd: 'tarayicida_ac', args: { adres: 'http://127.0.0.1:4/uzak' } }) }));
    return sonuc;`);
  assert.deepEqual(probe, { kabuk: 'undefined', webkit: 'undefined', fetch: 'engellendi', xhr: 'engellendi' });
  const history = await shell.history();
  assert.ok(!history.some((e) => e.what === 'command'), 'no command was ever called');
  assert.deepEqual(shell.opened(), []);
  assert.ok(fs.existsSync(dataDir), 'the data folder is made');
  const w = await shell.window(LABEL);
  assert.equal(w.title, 'UYAP');
  assert.equal(w.content_width, 900);
  assert.equal(w.content_height, 700);
  assert.equal(w.resizable, true);
});

test('cookies of the window\'s data folder survive a restart of the shell', { skip: SKIP }, async (t) => {
  let shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  const home = shell.home;
  t.after(async () => {
    await shell.stop();
    fs.rmSync(home, { recursive: true, force: true });
  });
  const dataDir = path.join(home, 'uyap-veri');
  assert.ok((await shell.createWindow(windowDesc(dataDir))).ok);
  await shell.waitFor(async () => (await evaluate(shell, 'return document.cookie')).includes('oturum=acik-123'), 'the cookie');
  await shell.waitFor(() => fs.existsSync(path.join(dataDir, 'cookies.sqlite')), 'the cookie store in the data folder');
  await shell.stop({ keepHome: true });

  shell = await startShell(desktop, { mainPage: 'test/sessiz.html', home });
  const fresh = { ...windowDesc(dataDir), url: `${portal.origin}/ic.html` };  // a page that sets no cookie
  assert.ok((await shell.createWindow(fresh)).ok);
  await shell.pageReady(LABEL, fresh.url);
  assert.match(await evaluate(shell, 'return document.cookie'), /oturum=acik-123/);
});
