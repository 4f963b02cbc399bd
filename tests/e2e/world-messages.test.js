'use strict';
// A run-time window's own script world talking to the shell, in the real web view: the handler is reachable
// from that world only, its answers resolve or reject the world's promise, a late answer finds nothing to
// harm, a busy window is refused rather than queued; the window's content rules are in force before its
// first load and its data folder's service workers are gone before then.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startShell, skipReason, desktopPerFile } = require('./harness');
const { startServer } = require('./fixture-servers');

const SKIP = skipReason() || false;
const box = desktopPerFile(test, SKIP);
const WORLD = 'lunvar-okuyucu';
const HANDLER = 'mrvAjan';

// Registers itself, takes over at once and reports every request it is shown.
const SW = `self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => { fetch('/sw-gordu?' + encodeURIComponent(e.request.url)); });
self.addEventListener('message', (e) => {
  fetch(e.data).then((r) => 'durum ' + r.status, () => 'engellendi')
    .then((sonuc) => fetch('/sw-sonuc?' + encodeURIComponent(sonuc)));
});`;

let portal;
let other;
test.before(async () => {
  if (SKIP) return;
  portal = await startServer({
    '/portal.html': { body: '<!doctype html><meta charset="utf-8"><title>Portal</title><p>Portal</p>' },
    '/sw.js': { type: 'text/javascript', body: SW },
    '/veri.json': { type: 'application/json', body: '{"a":1}' },
  });
  other = await startServer({ '/veri.json': { type: 'application/json', body: '{"b":2}' } });
});
test.after(async () => {
  if (SKIP) return;
  await portal.stop();
  await other.stop();
});

async function calistir(shell, label, script, world) {
  const r = await shell.evaluate(label, script, world);
  assert.ok(r.ok, r.error);
  return r.value;
}

// Sends `msg` from the window's own world; the answer or the rejection's text.
function gonder(msg) {
  return `try {
    const r = await window.webkit.messageHandlers.${HANDLER}.postMessage(${JSON.stringify(msg)});
    return { cevap: r };
  } catch (e) { return { hata: e && e.message !== undefined ? e.message : String(e) }; }`;
}

async function pencere(shell, label, extra = {}) {
  const made = await shell.createWindow({
    label, title: 'Dünya', url: `${portal.origin}/portal.html`, width: 700, height: 500, visible: true,
    world_script: 'window.__dunya = 1;', init_script: '', world_message_name: HANDLER, ...extra,
  });
  assert.ok(made.ok, made.error);
}

test('a message of the window\'s own world is answered; the page\'s world has no way to send one', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await pencere(shell, 'dunya');
  await shell.pageReady('dunya');

  const ok = await calistir(shell, 'dunya', gonder({ yol: '/uyap/mod', method: 'GET', govde: 'ç"\u2028' }), WORLD);
  assert.ok(ok.cevap, JSON.stringify(ok));
  assert.equal(ok.cevap.status, 200);
  const seen = JSON.parse(ok.cevap.govde);
  assert.deepEqual(JSON.parse(seen.json), { yol: '/uyap/mod', method: 'GET', govde: 'ç"\u2028' });
  assert.equal(seen.page_url, `${portal.origin}/portal.html`);
  assert.equal(seen.main_frame, true);

  const refused = await calistir(shell, 'dunya', gonder({ hata: 'izin verilmeyen çağrı' }), WORLD);
  assert.deepEqual(refused, { hata: 'izin verilmeyen çağrı' });

  assert.equal(await calistir(shell, 'dunya', `return typeof (window.webkit && window.webkit.messageHandlers
    && window.webkit.messageHandlers.${HANDLER})`), 'undefined', 'the page\'s world sees no handler');
  const messages = (await shell.history()).filter((e) => e.what === 'world-message');
  assert.equal(messages.length, 2);
});

test('a busy window is refused at once; answers after the window closed harm nothing', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await pencere(shell, 'mesgul');
  await shell.pageReady('mesgul');
  // Eight messages the handler holds until the window goes; the ninth is refused without waiting.
  await calistir(shell, 'mesgul', `window.__bekleyen = [1, 2, 3, 4, 5, 6, 7, 8].map(() =>
    window.webkit.messageHandlers.${HANDLER}.postMessage({ bekle: true }).then(() => 'cevap', (e) => e.message));
    return true;`, WORLD);
  await shell.waitFor(async () => (await shell.history()).filter((e) => e.what === 'world-message').length === 8,
    'the eight messages to reach the shell');
  assert.deepEqual(await calistir(shell, 'mesgul', gonder({ yol: '/uyap/mod' }), WORLD), { hata: 'çok fazla bekleyen istek' });

  assert.ok((await shell.destroy('mesgul')).ok);
  await shell.waitFor(async () => !(await shell.window('mesgul')), 'the window to close');
  // The shell goes on: the same label makes a working window again. The first window's "loaded" is still in
  // the history, so the new window's own is waited for before its page is asked anything.
  await pencere(shell, 'mesgul');
  await shell.waitFor(async () => (await shell.history()).filter((e) => e.what === 'loaded' && e.label === 'mesgul').length === 2,
    'the new window\'s page to load');
  await shell.pageReady('mesgul');
  const again = await calistir(shell, 'mesgul', gonder({ yol: '/uyap/mod' }), WORLD);
  assert.equal(again.cevap && again.cevap.status, 200, JSON.stringify(again));
});

test('the content rules are in force from the first load, for the page and its workers', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const rules = JSON.stringify([{ trigger: { 'url-filter': `^[a-z]+://[^/]*:${other.port}/` }, action: { type: 'block' } }]);
  await pencere(shell, 'kural', { content_rules: rules, data_dir: path.join(shell.home, 'kural-verisi') });
  await shell.pageReady('kural');
  const sonuc = await calistir(shell, 'kural', `const oku = async (u) => { try { return (await fetch(u)).status; } catch (e) { return 'engellendi'; } };
    return [await oku('${other.origin}/veri.json'), await oku('http://localhost:${other.port}/veri.json'), await oku('${portal.origin}/veri.json')];`);
  assert.deepEqual(sonuc, ['engellendi', 'engellendi', 200]);
  const fromWorld = await calistir(shell, 'kural', `try { return (await fetch('${other.origin}/veri.json')).status; } catch (e) { return 'engellendi'; }`, WORLD);
  assert.equal(fromWorld, 'engellendi', 'the rules hold in every world');
  const fromWorker = await calistir(shell, 'kural', `const kod = "onmessage = async (e) => { try { postMessage('durum ' + (await fetch(e.data)).status); } catch (x) { postMessage('engellendi'); } };";
    const w = new Worker(URL.createObjectURL(new Blob([kod], { type: 'text/javascript' })));
    const sonuc = new Promise((coz) => { w.onmessage = (e) => coz(e.data); });
    w.postMessage('${other.origin}/veri.json');
    return await sonuc;`);
  assert.equal(fromWorker, 'engellendi', 'and in a worker of the page');
  await calistir(shell, 'kural', `const kayit = await navigator.serviceWorker.register('/sw.js');
    (await navigator.serviceWorker.ready).active.postMessage('${other.origin}/veri.json');
    return !!kayit;`);
  const answered = await shell.waitFor(async () => portal.requests.find((r) => r.url.startsWith('/sw-sonuc')), 'the service worker\'s try');
  assert.equal(decodeURIComponent(answered.url.split('?')[1]), 'engellendi', 'and in a service worker of the window');
  assert.equal(other.requests.length, 0, 'the blocked server never heard from the window');
});

test('rules that do not compile leave the window empty', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const before = portal.requests.length;
  await pencere(shell, 'bozuk', { content_rules: '[{"trigger":{}}', data_dir: path.join(shell.home, 'bozuk-verisi') });
  await shell.waitFor(async () => shell.log().includes('içerik kuralları derlenemedi'), 'the failure in the log');
  assert.equal(portal.requests.length, before, 'the address was never asked for');
  const w = await shell.window('bozuk');
  assert.ok(w, 'the window exists');
  assert.ok(!w.uri || w.uri === 'about:blank', `nothing loaded (${w.uri})`);
});

test('the service workers of the window\'s data folder are gone before its first load', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const data = path.join(shell.home, 'sw-verisi');
  // An earlier window on the same data folder leaves a worker that controls the portal's pages.
  await pencere(shell, 'once', { data_dir: data });
  await shell.pageReady('once');
  assert.equal(await calistir(shell, 'once', `await navigator.serviceWorker.register('/sw.js');
    await navigator.serviceWorker.ready; return true;`), true);
  await shell.load('once', `${portal.origin}/portal.html?kontrol`);
  await shell.pageReady('once', `${portal.origin}/portal.html?kontrol`);
  assert.equal(await calistir(shell, 'once', 'return !!navigator.serviceWorker.controller'), true, 'the worker controls the page');
  assert.ok((await shell.destroy('once')).ok);
  await shell.waitFor(async () => !(await shell.window('once')), 'the earlier window to close');

  await pencere(shell, 'sonra', { data_dir: data, clear_service_workers: true });
  await shell.pageReady('sonra');
  assert.deepEqual(await calistir(shell, 'sonra', `return [!!navigator.serviceWorker.controller,
    (await navigator.serviceWorker.getRegistrations()).length];`), [false, 0]);
  const seenBefore = portal.requests.filter((r) => r.url.startsWith('/sw-gordu')).length;
  await calistir(shell, 'sonra', `await fetch('/veri.json?sonra'); return true;`);
  assert.equal(portal.requests.filter((r) => r.url.startsWith('/sw-gordu')).length, seenBefore, 'no worker saw the new page\'s request');
});
