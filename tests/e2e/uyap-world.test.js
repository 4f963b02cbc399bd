'use strict';
// The UYAP window's two script worlds in the real web view: a run-time window whose world script runs in the
// reader's world (lunvar-okuyucu) and whose start-up script runs in the page's world. The page's scripts see
// nothing of the world script's globals, text crosses between the worlds as DOM events, and a service worker
// of the page's origin is shown nothing of the reader's world, whose calls are messages to the shell.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startDesktop, startShell, shellPath } = require('./harness');

const SKIP = require('./harness').skipReason() || false;
const { startServer } = require('./fixture-servers');

const LABEL = 'dunya';
const WORLD = 'lunvar-okuyucu';

// A service worker that reports every request bearing the window-token header it is shown.
const SW = `self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  const jeton = e.request.headers.get('x-mrv-uyap');
  if (jeton) fetch('/sizinti?' + encodeURIComponent(jeton));
});`;

let desktop;
let portal;
let api;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
  api = await startServer({ '/uyap/mod': { type: 'application/json', body: '{}' } });
  portal = await startServer({
    '/portal.html': {
      body: `<!doctype html><meta charset="utf-8"><title>Portal</title>
        <script>window.__sayfaGordu = typeof window.__DUNYA_SIRRI__;</script><p>Portal</p>`,
    },
    '/sw.js': { type: 'text/javascript', body: SW },
  });
});
test.after(async () => {
  if (SKIP) return;
  await portal.stop();
  await api.stop();
  await desktop.stop();
});

async function calistir(shell, script, world) {
  const r = await shell.evaluate(LABEL, script, world);
  assert.ok(r.ok, r.error);
  return r.value;
}

test('the world script is out of the page\'s reach; text crosses as events', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const made = await shell.createWindow({
    label: LABEL, title: 'UYAP', url: `${portal.origin}/portal.html`, width: 900, height: 700, visible: true,
    world_script: `window.__DUNYA_SIRRI__ = 'sir-7';
      document.addEventListener('mrv-deneme', (e) => { window.__gelen = typeof e.detail === 'string' ? e.detail : null; });`,
    init_script: 'window.__sayfaBetigi = 1;',
  });
  assert.ok(made.ok, made.error);
  await shell.pageReady(LABEL);

  assert.deepEqual(await calistir(shell, 'return [window.__sayfaGordu, typeof window.__DUNYA_SIRRI__, window.__sayfaBetigi]'),
    ['undefined', 'undefined', 1], 'the page\'s world never sees the world script\'s globals');
  assert.deepEqual(await calistir(shell, 'return [window.__DUNYA_SIRRI__, typeof window.__sayfaBetigi]', WORLD), ['sir-7', 'undefined']);
  await calistir(shell, "document.dispatchEvent(new CustomEvent('mrv-deneme', { detail: JSON.stringify({ a: 1 }) })); return true");
  assert.equal(await calistir(shell, 'return window.__gelen', WORLD), '{"a":1}', 'JSON text crosses between the worlds');

});

// What a service worker of the page's origin is shown, without the page-world part that refuses it. WebKitGTK
// shows such a worker the requests of every world of the page; the reader's world makes none: it sends its
// calls to the shell as messages, and the shell adds the token and calls the core itself.
test('a service worker of the page\'s origin never sees the reader\'s world', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const made = await shell.createWindow({
    label: LABEL, title: 'UYAP', url: `${portal.origin}/portal.html`, width: 900, height: 700, visible: true,
    world_script: 'window.__dunya = 1;', init_script: '', world_message_name: 'mrvAjan',
  });
  assert.ok(made.ok, made.error);
  await shell.pageReady(LABEL);
  // The page registers a service worker and is controlled by it after a reload.
  const kayit = await calistir(shell, `await navigator.serviceWorker.register('/sw.js');
    await navigator.serviceWorker.ready;
    return 'tamam';`);
  assert.equal(kayit, 'tamam');
  await shell.load(LABEL, `${portal.origin}/portal.html?2`);
  await shell.pageReady(LABEL, `${portal.origin}/portal.html?2`);
  assert.equal(await calistir(shell, 'return !!navigator.serviceWorker.controller'), true, 'the worker controls the page');
  const sizinti = () => portal.requests.filter((r) => r.url.startsWith('/sizinti'));
  // The page's own request is shown to its worker, header and all.
  await calistir(shell, `try { await fetch('${api.origin}/uyap/mod', { headers: { 'X-MRV-Uyap': 'sayfa-jetonu' } }); } catch (e) {} return true;`);
  await shell.waitFor(async () => sizinti().some((r) => r.url.includes('sayfa-jetonu')), 'the service worker to see the page\'s request');
  // The reader's world sends its call as a message, and the shell answers it.
  const cevap = await calistir(shell, `const r = await window.webkit.messageHandlers.mrvAjan.postMessage(
    { yol: '/uyap/mod', method: 'GET', govde: 'dunya-jetonu' });
    return r.status;`, WORLD);
  assert.equal(cevap, 200);
  // A request of the page after the message: once the worker has reported it, it had its chance at the message.
  await calistir(shell, `try { await fetch('${api.origin}/uyap/mod', { headers: { 'X-MRV-Uyap': 'sonraki' } }); } catch (e) {} return true;`);
  await shell.waitFor(async () => sizinti().some((r) => r.url.includes('sonraki')), 'the service worker to see the later request');
  assert.equal(sizinti().some((r) => r.url.includes('dunya-jetonu')), false, 'the page\'s service worker never sees the reader\'s world');
  assert.equal(api.requests.some((r) => r.url.includes('dunya-jetonu')), false);
});

test('the page-world part keeps service workers out of the UYAP window', { skip: SKIP }, async (t) => {
  const sayfaParcasi = fs.readFileSync(path.join(path.dirname(shellPath()), '..', 'ui', 'uyap-sayfa.js'), 'utf8');
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const made = await shell.createWindow({
    label: LABEL, title: 'UYAP', url: `${portal.origin}/portal.html?3`, width: 900, height: 700, visible: true,
    world_script: 'window.__dunya = 1;', init_script: sayfaParcasi,
  });
  assert.ok(made.ok, made.error);
  await shell.pageReady(LABEL);
  const sonuc = await calistir(shell, `try {
    await navigator.serviceWorker.register('/sw.js');
    return 'kaydoldu';
  } catch (e) { return e.name + ': ' + e.message; }`);
  assert.equal(sonuc, 'SecurityError: Bu pencerede hizmet çalışanı kullanılamaz.');
  assert.equal(await calistir(shell, 'return (await navigator.serviceWorker.getRegistrations()).length'), 0);
});
