'use strict';
// The UYAP window as the shell really makes it: the core (the stand-in beside the shell) asks for it, the
// watcher opens it on the demo portal, its page can reach neither the shell's commands nor the embedded
// pages, and when the user closes it, it closes and the core gets the close notice with the pair token.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startDesktop, startShell, sidecarCore, skipReason } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const CORE = 'http://127.0.0.1:8791';
const LABEL = 'uyap';

let desktop;
let shell;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
  shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
});
test.after(async () => {
  if (SKIP) return;
  await shell.stop();
  await desktop.stop();
});

async function core(pathname, init) {
  const r = await fetch(CORE + pathname, init);
  return r.json();
}

test('the UYAP window can call nothing and read no embedded page; the user\'s close closes it and tells the core', { skip: SKIP }, async () => {
  await shell.waitFor(async () => {
    try {
      return (await core('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
  await core('/_sim/uyap/ac', { method: 'POST' });
  const w = await shell.waitFor(async () => shell.window(LABEL), 'the watcher to open the UYAP window');
  await shell.pageReady(LABEL, w.uri);

  const probe = await shell.evaluate(LABEL, `
    const sonuc = { kabuk: typeof window.__KABUK__, webkit: typeof window.webkit };
    try { await fetch('lunvar://localhost/index.html'); sonuc.fetch = 'okundu'; } catch (e) { sonuc.fetch = 'engellendi'; }
    sonuc.xhr = await new Promise((coz) => {
      const x = new XMLHttpRequest();
      x.onload = () => coz('okundu');
      x.onerror = () => coz('engellendi');
      try { x.open('GET', 'lunvar://localhost/index.html'); x.send(); } catch (e) { coz('engellendi'); }
    });
    window.dispatchEvent(new CustomEvent('__kabuk:istek', { detail: JSON.stringify({ id: 1, cmd: 'hazir', args: {} }) }));
    return sonuc;`);
  assert.ok(probe.ok, probe.error);
  assert.deepEqual(probe.value, { kabuk: 'undefined', webkit: 'undefined', fetch: 'engellendi', xhr: 'engellendi' });
  const history = await shell.history();
  assert.ok(!history.some((e) => e.what === 'command'), 'no command came from any window');

  const pair = (await core('/health')).pair_token;
  await core('/_sim/kayit/temizle', { method: 'POST' });
  assert.ok((await shell.close(LABEL)).ok);
  await shell.waitFor(async () => !(await shell.window(LABEL)), 'the UYAP window to close');
  const notices = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/kapat');
    return r.istekler.length > 0 && r.istekler;
  }, 'the close notice');
  assert.equal(notices.length, 1);
  assert.equal(notices[0].yontem, 'POST');
  assert.equal(notices[0].basliklar['x-mrv-pair'], pair);
  const closes = (await shell.history()).filter((e) => e.label === LABEL && ['close-request', 'destroyed'].includes(e.what));
  assert.deepEqual(closes.map((e) => [e.what, e.allowed]), [['close-request', true], ['destroyed', undefined]]);
});
