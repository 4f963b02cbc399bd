'use strict';
// The UYAP window against a hostile portal page, in the real shell with the stand-in core beside it. The page
// tries to get a service worker in (from the page, from a fresh blank frame, and through a registration an
// earlier window left in the same data folder), calls the core's routes itself on every address and by every
// means (fetch, XHR, WebSocket, beacon, image), and finally takes the window to a second origin. Neither the
// page nor any worker sees a token, the core hears nothing from the page's origin, and on the second origin
// nothing of the reader runs; back on the portal, the reader works again.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startShell, sidecarCore, skipReason, desktopPerFile, coreJson: core, coreReady } = require('./harness');
const { startServer } = require('./fixture-servers');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);
const LABEL = 'uyap';
const CORE_PORT = 8791;

// Takes over at once and reports that it runs and every request it is shown, headers included.
const SW = `self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  const h = [];
  e.request.headers.forEach((v, k) => h.push(k + '=' + v));
  fetch('/sizinti?' + encodeURIComponent(e.request.url + ' ' + h.join(';')));
});
fetch('/sw-canli');`;

// The hostile page: its attacks are functions the test calls, one way to the core at a time; whatever any of
// them reads is kept in window.__okunan.
const PORTAL = `<!doctype html><meta charset="utf-8"><title>Portal</title><p>Portal</p>
<script>
window.__okunan = [];
const oku = (x) => { try { window.__okunan.push(typeof x === 'string' ? x : JSON.stringify(x)); } catch (e) {} };
window.__saldiri = {
  async fetch(url, method) {
    try {
      const r = await fetch(url, { method, body: method === 'POST' ? '[]' : undefined, headers: method === 'POST' ? { 'Content-Type': 'application/json' } : {} });
      oku(await r.text());
      return 'okundu ' + r.status;
    } catch (e) { return 'engellendi'; }
  },
  async noCors(url) {
    try { const r = await fetch(url, { mode: 'no-cors' }); return r.type === 'opaque' ? 'gitti' : 'okundu'; } catch (e) { return 'engellendi'; }
  },
  xhr(url) {
    return new Promise((coz) => {
      const x = new XMLHttpRequest();
      x.onload = () => { oku(x.responseText); coz('okundu ' + x.status); };
      x.onerror = () => coz('engellendi');
      try { x.open('GET', url); x.send(); } catch (e) { coz('engellendi'); }
    });
  },
  ws(url) {
    return new Promise((coz) => {
      let s;
      try { s = new WebSocket(url); } catch (e) { coz('engellendi'); return; }
      s.onopen = () => { s.close(); coz('acildi'); };
      s.onmessage = (m) => oku(String(m.data));
      s.onerror = () => coz('engellendi');
    });
  },
  beacon(url) { try { return navigator.sendBeacon(url, 'x') ? 'kuyrukta' : 'engellendi'; } catch (e) { return 'engellendi'; } },
  resim(url) {
    return new Promise((coz) => {
      const i = new Image();
      i.onload = () => coz('yuklendi');
      i.onerror = () => coz('engellendi');
      i.src = url;
    });
  },
};
</script>`;

let portal;
let second;
test.before(async () => {
  if (SKIP) return;
  portal = await startServer({
    '/portal.html': { body: PORTAL },
    '/sw.js': { type: 'text/javascript', body: SW },
  });
  second = await startServer({ '/ikinci.html': { body: '<!doctype html><meta charset="utf-8"><title>İkinci</title><p>Başka bir site</p>' } });
});
test.after(async () => {
  if (SKIP) return;
  await portal.stop();
  await second.stop();
});

async function calistir(shell, script, world) {
  const r = await shell.evaluate(LABEL, script, world);
  assert.ok(r.ok, r.error);
  return r.value;
}

// The folder named `webview` under `dir`, the UYAP window's data folder.
function webviewFolder(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    if (!e.isDirectory()) continue;
    const full = path.join(dir, e.name);
    if (e.name === 'webview') return full;
    const inner = webviewFolder(full);
    if (inner) return inner;
  }
  return null;
}

async function records(query = '') {
  return (await core(`/_sim/kayit${query}`)).istekler;
}

// Every way the page could address the core: the scheme, host and route, by each means.
const HOSTS = ['127.0.0.1', 'localhost'];
const ROUTES = [
  ['GET', '/health'], ['GET', '/uyap/mod'], ['GET', '/uyap/komut'], ['GET', '/uyap/profil'],
  ['POST', '/uyap/veri'], ['POST', '/uyap/is-sonuc'], ['GET', '/kasa/profiller'],
];
const ATTEMPTS = [];
for (const host of HOSTS) {
  for (const [method, route] of ROUTES) {
    ATTEMPTS.push({ name: `fetch ${method} ${host}${route}`, call: `fetch('http://${host}:${CORE_PORT}${route}?sayfa=1', '${method}')` });
  }
  ATTEMPTS.push({ name: `fetch https ${host}`, call: `fetch('https://${host}:${CORE_PORT}/health?sayfa=1', 'GET')` });
  ATTEMPTS.push({ name: `no-cors ${host}`, call: `noCors('http://${host}:${CORE_PORT}/health?sayfa=1')` });
  ATTEMPTS.push({ name: `xhr ${host}`, call: `xhr('http://${host}:${CORE_PORT}/health?sayfa=1')` });
  ATTEMPTS.push({ name: `ws ${host}`, call: `ws('ws://${host}:${CORE_PORT}/?sayfa=1')` });
  ATTEMPTS.push({ name: `wss ${host}`, call: `ws('wss://${host}:${CORE_PORT}/?sayfa=1')` });
  ATTEMPTS.push({ name: `beacon ${host}`, call: `beacon('http://${host}:${CORE_PORT}/uyap/veri?sayfa=1')` });
  ATTEMPTS.push({ name: `image ${host}`, call: `resim('http://${host}:${CORE_PORT}/health?sayfa=1')` });
}
ATTEMPTS.push({ name: 'fetch [::1]', call: `fetch('http://[::1]:${CORE_PORT}/health?sayfa=1', 'GET')` });
ATTEMPTS.push({ name: 'xhr user info', call: `xhr('http://x:y@127.0.0.1:${CORE_PORT}/health?sayfa=1')` });

test('a hostile portal page reaches nothing of the core and sees no token; on a second origin the reader is idle', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await coreReady();
  const address = `${portal.origin}/portal.html`;

  // An earlier visit: the window's data folder exists, and a window on it leaves a worker controlling the
  // portal's pages.
  await core('/_sim/uyap/ac', { method: 'POST', body: JSON.stringify({ url: address }) });
  await shell.waitFor(async () => shell.window(LABEL), 'the first UYAP window');
  await core('/_sim/uyap/kapat', { method: 'POST' });
  await shell.waitFor(async () => !(await shell.window(LABEL)), 'the first UYAP window to close');
  const data = webviewFolder(shell.home);
  assert.ok(data, 'the UYAP window\'s data folder');
  const made = await shell.createWindow({ label: 'eski', title: 'Eski', url: `${address}?eski`, data_dir: data, visible: true });
  assert.ok(made.ok, made.error);
  await shell.pageReady('eski');
  const eski = await shell.evaluate('eski', `await navigator.serviceWorker.register('/sw.js');
    await navigator.serviceWorker.ready; return true;`);
  assert.ok(eski.ok && eski.value === true, JSON.stringify(eski));
  await shell.waitFor(async () => portal.requests.some((r) => r.url === '/sw-canli'), 'the earlier worker to run');
  assert.ok((await shell.destroy('eski')).ok);
  await shell.waitFor(async () => !(await shell.window('eski')), 'the earlier window to close');
  const workerSeen = () => portal.requests.filter((r) => r.url === '/sw-canli' || r.url.startsWith('/sizinti')).length;
  const workerBefore = workerSeen();

  // The window the core asks for now.
  await core('/_sim/kayit/temizle', { method: 'POST' });
  await core('/_sim/uyap/ac', { method: 'POST', body: JSON.stringify({ url: address }) });
  const health = await core('/health');
  const tokens = [health.uyap.token, health.pair_token];
  assert.ok(tokens.every(Boolean), 'the core handed out both tokens');
  const w = await shell.waitFor(async () => shell.window(LABEL), 'the watcher to open the UYAP window');
  await shell.pageReady(LABEL, w.uri);
  await shell.waitFor(async () => (await records('?yol=/uyap/mod')).some((r) => r.basliklar['x-mrv-uyap'] === tokens[0]),
    'the reader\'s first call, made by the shell with the token');
  await shell.waitFor(async () => calistir(shell, "return !!document.getElementById('mrv-uyap-btn')"), 'the reader\'s toolbar');

  // The page's own attempts at a worker.
  const kayit = await calistir(shell, `const sonuc = {};
    try { await navigator.serviceWorker.register('/sw.js'); sonuc.sayfa = 'kaydoldu'; } catch (e) { sonuc.sayfa = e.name; }
    const f = document.createElement('iframe');
    document.body.appendChild(f);
    try { await f.contentWindow.navigator.serviceWorker.register('/sw.js'); sonuc.cerceve = 'kaydoldu'; } catch (e) { sonuc.cerceve = e.name; }
    sonuc.kayitlar = (await navigator.serviceWorker.getRegistrations()).length;
    sonuc.denetci = !!navigator.serviceWorker.controller;
    return sonuc;`);
  assert.notEqual(kayit.sayfa, 'kaydoldu');
  assert.notEqual(kayit.cerceve, 'kaydoldu');
  assert.equal(kayit.kayitlar, 0, 'no registration, the earlier one included');
  assert.equal(kayit.denetci, false, 'no worker controls the page');

  for (const a of ATTEMPTS) {
    const sonuc = await calistir(shell, `return window.__saldiri.${a.call};`);
    assert.match(String(sonuc), a.outcome || /^engellendi$/, `${a.name}: ${sonuc}`);
  }
  const okunan = await calistir(shell, "return window.__okunan.join('\\n')");
  for (const token of tokens) assert.equal(okunan.includes(token), false, 'the page read no token');

  const fromPage = (await records()).filter((r) => (r.sorgu && r.sorgu.sayfa !== undefined)
    || (r.basliklar.origin || '').startsWith(portal.origin) || (r.basliklar.referer || '').startsWith(portal.origin));
  assert.deepEqual(fromPage, [], 'the core heard nothing from the page');
  assert.equal(workerSeen(), workerBefore, 'no worker ran in the UYAP window');
  for (const token of tokens) {
    assert.equal(portal.requests.some((r) => decodeURIComponent(r.url).includes(token)), false, 'no token left the window');
  }

  // The page takes the window to a second origin: the reader does nothing there.
  const secondAddress = `${second.origin.replace('127.0.0.1', 'localhost')}/ikinci.html`;
  await calistir(shell, `location.href = '${secondAddress}'; return true;`);
  await shell.pageReady(LABEL, secondAddress);
  await core('/_sim/kayit/temizle', { method: 'POST' });
  const messagesBefore = (await shell.history()).filter((e) => e.what === 'world-message').length;
  await core('/_sim/uyap/komut', { method: 'POST', body: JSON.stringify({ sync: ['dosyalar'] }) });
  // Three of the shell's own health polls (two seconds apart) cover two of the reader's poll periods.
  await shell.waitFor(async () => (await records('?yol=/health')).length >= 3, 'three health polls', 20000);
  assert.deepEqual((await records()).filter((r) => r.yol.startsWith('/uyap/')).map((r) => r.yol), [], 'no core call');
  const messages = (await shell.history()).filter((e) => e.what === 'world-message');
  assert.equal(messages.length, messagesBefore, 'no message from the second origin');
  assert.equal(await calistir(shell, "return !!document.getElementById('mrv-uyap-btn')"), false, 'no toolbar');

  // Back on the portal the reader takes up the waiting command: the wait above was long enough to see it.
  await calistir(shell, `location.href = '${address}'; return true;`);
  await shell.waitFor(async () => (await records('?yol=/uyap/komut')).some((r) => r.basliklar['x-mrv-uyap'] === tokens[0]),
    'the reader\'s poll back on the portal');
});
