'use strict';
// Opens fixture pages the way the shell's UYAP window does: the configuration line plus the reader in the
// reader's own script world, with the stand-in for the shell's message handler (relay.js) before them, and
// the page-world part (uyap-sayfa.js) in the page's world. Unlike the shell, which runs the reader's world
// in the top frame only, these run in every frame, so the tests see the reader keep still in a frame itself.
const fs = require('node:fs');
const path = require('node:path');

const { UI_DIR } = require('../../browser/csp.js');
const { dunyayaEkle, okuyucuda, SAAT_SAYFA, SAAT_DUNYA } = require('./world.js');
const { ajanKur } = require('./relay.js');

const READER_PATH = path.join(UI_DIR, 'uyap-inject.js');
const READER = fs.readFileSync(READER_PATH, 'utf8');
const PAGE_PART = fs.readFileSync(path.join(UI_DIR, 'uyap-sayfa.js'), 'utf8');

// The configuration line the shell puts before the reader: the allowed portal origins and the observer
// flag, nothing else.
function startupScript(kokenler, script = READER, { gozlem = false } = {}) {
  return 'window.__MRV_UYAP_CFG__=' + JSON.stringify({ kokenler, gozlem }) + ';\n' + script;
}

const SAAT_BASI = new Date('2025-03-01T09:00:00Z').getTime();

// The messages the reader of the top frame has posted to `yol` so far (relay.js notes each as it is posted).
async function gonderilen(page, yol) {
  return okuyucuda(page, (y) => (window.__mrvGonderilen || []).filter((a) => a === y).length, yol);
}

// clock: install the browser's fake clock before the reader, so the reader's timers are the fake ones (in
// its own world through the clock bridge of world.js). true lets page time flow and lets a test jump ahead;
// 'durur' stops it, so that only the test moves it.
// sayfaBetigi: what runs in the page's world (the page-world part; the observer adds itself before it);
// gozlem: the configuration tells the reader to relay the observer's records; cfg: false leaves out the
// configuration line; kokenler: the allowed portal origins (by default the core's `kokenler`); ajan: false
// leaves the reader's world without the message handler; token, ekYollar: the stand-in shell's window token
// (by default the core's) and routes beyond the shell's list (relay.js); betik: the reader's text (the
// benchmarks' measuring copies).
async function readerPage(browser, core, { clock = false, injections = 1, token, sayfaBetigi = PAGE_PART,
  gozlem = false, cfg = true, kokenler = core.durum.kokenler, ajan = true, ekYollar, betik = READER } = {}) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
  if (clock) await context.clock.install({ time: SAAT_BASI });
  if (clock === 'durur') await context.clock.pauseAt(SAAT_BASI + 3600 * 1000);
  if (clock) await context.addInitScript({ content: SAAT_SAYFA });
  for (let i = 0; i < injections; i++) await context.addInitScript({ content: sayfaBetigi });
  const page = await context.newPage();
  if (clock) await dunyayaEkle(page, SAAT_DUNYA);
  if (ajan) await ajanKur(page, core, { kokenler, token, ekYollar });
  const script = cfg ? startupScript(kokenler, betik, { gozlem }) : betik;
  for (let i = 0; i < injections; i++) await dunyayaEkle(page, script);
  return { context, page };
}

// Moves a stopped page clock forward in small steps, so the widgets' animation timers run in between.
async function ilerle(page, ms, adim = 100) {
  for (let gecen = 0; gecen < ms; gecen += adim) await page.clock.runFor(Math.min(adim, ms - gecen));
}

// Counts the page's requests and the reader's messages to the shell still on their way. A test that moves a
// stopped page clock far ahead lets these answers arrive first; otherwise, on a busy machine, the page's own
// time limits fire before an answer that is already travelling and the test fails by chance.
function yoldakiIstekler(page) {
  const yolda = new Set();
  page.on('request', (r) => yolda.add(r));
  page.on('requestfinished', (r) => yolda.delete(r));
  page.on('requestfailed', (r) => yolda.delete(r));
  return () => yolda.size + (page.__mrvAjan ? page.__mrvAjan.yolda() : 0);
}

// Moves a stopped page clock by `adim` once the requests counted by `yolda` have arrived, or after `sabir` ms
// of real time for a request that is meant to hang.
async function yanitlardanSonraIlerle(page, yolda, adim, { sabir = 2000 } = {}) {
  const son = Date.now() + sabir;
  while (yolda() > 0 && Date.now() < son) await new Promise((r) => setTimeout(r, 5));
  await page.evaluate(() => 0);  // the page has taken what arrived before its clock moves
  await page.clock.runFor(adim);
}

// Waits, without touching the page's clock, until the test holds; for answers that travel over the
// network. Never used to measure a page timer.
async function until(test, { sure = 10000, aciklama = 'koşul' } = {}) {
  const son = Date.now() + sure;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > son) throw new Error(`Beklenen gerçekleşmedi: ${aciklama}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const durumMetni = (page) => page.evaluate(() => {
  const d = document.getElementById('mrv-uyap-durum');
  return d ? d.textContent : null;
});

module.exports = { READER, PAGE_PART, startupScript, readerPage, until, ilerle, durumMetni, gonderilen,
  yoldakiIstekler, yanitlardanSonraIlerle, okuyucuda };

// Presses the toolbar button and waits for the sync job's report; returns the rows sent per kind.
async function senkronla(page, core, { sure = 20000 } = {}) {
  const once = core.isSonuclari('senkron').length;
  await page.click('#mrv-uyap-btn');
  await until(() => core.isSonuclari('senkron').length > once, { sure, aciklama: 'senkron raporu' });
  return sonSenkron(core);
}

function sonSenkron(core) {
  const raporlar = core.isSonuclari('senkron');
  const rapor = raporlar[raporlar.length - 1].govde.sonuc;
  const veri = {};
  for (const k of core.veriler()) veri[k.govde.kind] = k.govde;
  return { rapor, veri };
}

// Hands the reader a command through its poll: the next poll is 3 s of page time away.
async function komutla(page, core, komut) {
  await until(() => core.cagrilar('/uyap/mod').length > 0, { aciklama: 'mod sorgusu' });
  await page.evaluate(() => 0);
  await page.evaluate(() => 0);
  const once = core.cagrilar('/uyap/komut').length;
  core.durum.komutlar.push(komut);
  await page.clock.runFor(3000);
  await until(() => core.cagrilar('/uyap/komut').length > once, { aciklama: 'komut yoklaması' });
}

module.exports.senkronla = senkronla;
module.exports.sonSenkron = sonSenkron;
module.exports.komutla = komutla;
