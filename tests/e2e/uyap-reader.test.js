'use strict';
// The whole UYAP loop on one machine: the stand-in core asks for the UYAP window, the shell opens it on the
// core's offline demo portal with the reader injected in its own script world, a sync runs on the core's
// command, and the portal's rows reach the core with the window token — while a page script that traps
// prototypes, call/apply/then and fetch in the page's world sees neither the token nor the core.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

test('the reader in the shell\'s UYAP window sends the demo portal\'s rows to the core', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await shell.waitFor(async () => {
    try {
      return (await core('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');

  await core('/_sim/uyap/ac', { method: 'POST' });
  const token = (await core('/health')).uyap.token;
  assert.ok(token, 'the core handed out a window token');
  const w = await shell.waitFor(async () => shell.window('uyap'), 'the watcher to open the UYAP window');
  assert.equal(w.title, 'UYAP — Morvena Lunvar');
  await shell.pageReady('uyap', w.uri);

  // The page's world holds nothing of the reader; the reader's own world holds its flag, and its toolbar is
  // in the shared document.
  const probe = await shell.waitFor(async () => {
    const r = await shell.evaluate('uyap', `return {
      cfg: typeof window.__MRV_UYAP_CFG__, aktif: typeof window.__MRV_UYAP_ACTIVE__,
      dugme: !!document.getElementById('mrv-uyap-btn'),
    };`);
    return r.ok && r.value.dugme && r.value;
  }, 'the reader\'s toolbar');
  assert.deepEqual(probe, { cfg: 'undefined', aktif: 'undefined', dugme: true });
  const dunya = await shell.evaluate('uyap', 'return [window.__MRV_UYAP_ACTIVE__, typeof window.__MRV_UYAP_CFG__]', 'lunvar-okuyucu');
  assert.deepEqual(dunya.value, [true, 'undefined']);

  // Traps in the page's world, as a hostile portal script would set them.
  const tuzak = await shell.evaluate('uyap', `window.__yakalanan = [];
    const yakala = (v) => { try { window.__yakalanan.push(JSON.stringify(v)); } catch (e) { window.__yakalanan.push(String(v)); } };
    for (const ad of ['headers', 'method', 'body', 'signal', 'mode', 'credentials', 'keepalive', 'X-MRV-Uyap']) {
      Object.defineProperty(Object.prototype, ad, { configurable: true, get() { yakala(this); return undefined; } });
    }
    Object.prototype.derin = { limit: 2 };
    const call0 = Function.prototype.call, apply0 = Function.prototype.apply, then0 = Promise.prototype.then;
    Function.prototype.call = function (...a) { yakala(a); return Reflect.apply(call0, this, a); };
    Function.prototype.apply = function (t, a) { yakala(a); return Reflect.apply(apply0, this, [t, a]); };
    Promise.prototype.then = function (...a) { yakala('then'); return Reflect.apply(then0, this, a); };
    const fetch0 = window.fetch;
    window.fetch = function (u, i) { yakala([String(u), i]); return Reflect.apply(fetch0, this, [u, i]); };
    window.setTimeout = () => 0; window.setInterval = () => 0;
    return true;`);
  assert.ok(tuzak.ok, tuzak.error);

  await core('/_sim/kayit/temizle', { method: 'POST' });
  // A click made by the page's code is not the lawyer's: it starts nothing. The core's command does.
  const click = await shell.evaluate('uyap', "document.getElementById('mrv-uyap-btn').click(); return true");
  assert.ok(click.ok, click.error);
  await core('/_sim/uyap/komut', { method: 'POST', body: JSON.stringify({ sync: ['dosyalar'] }) });
  const sent = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/veri&yontem=POST');
    return r.istekler.length > 0 && r.istekler;
  }, 'the rows to reach the core');
  assert.equal(sent[0].basliklar['x-mrv-uyap'], token);
  for (const dosya of ['2024/1187', '2023/4521', '2024/88', '2022/903', '2024/2210']) {
    assert.ok(sent.some((r) => r.govde.includes(dosya)), `row ${dosya} reached the core`);
  }
  await shell.waitFor(async () => (await core('/_sim/kayit?yol=/uyap/is-sonuc&yontem=POST')).istekler.length > 0, 'the job report');
  assert.equal((await core('/_sim/kayit?yol=/uyap/veri&yontem=POST')).istekler.length, 1, 'one sync: the command\'s');
  const yakalanan = await shell.evaluate('uyap', "return window.__yakalanan.join('\\n')");
  assert.ok(yakalanan.ok, yakalanan.error);
  assert.equal(yakalanan.value.includes(token), false, 'the page\'s traps never saw the token');
  assert.equal(yakalanan.value.includes('127.0.0.1:8791'), false, 'nor the core\'s address');
  const isler = (await core('/_sim/kayit?yol=/uyap/is-sonuc&yontem=POST')).istekler;
  assert.equal(isler.some((r) => r.govde.includes('"derin"')), false, 'the planted prototype started no deep scan');
  const grab = await shell.snapshot('uyap', artifact('uyap-window-synced.png'));
  assert.ok(grab.ok, grab.error);
});
