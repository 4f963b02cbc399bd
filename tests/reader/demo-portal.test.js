'use strict';
// The stand-in core's demo portal drives the reader as the real screens do: the automatic scan walks its
// case-query screen through the menu, and the document download takes every leaf of its detail window's tree.
const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { launchBrowser } = require('../browser/chromium.js');
const { startMockCore } = require('./helpers/mock-core.js');
const { readerPage, komutla, yoldakiIstekler, yanitlardanSonraIlerle } = require('./helpers/reader.js');

const SIM = path.resolve(__dirname, '../..', process.env.BUILD_DIR || 'build', 'tools/core-sim/core-sim');

let browser;
let sim;
let portalAdresi;
let core;
let context;
let page;
let yolda;

// core-sim serves only the portal here; the reader talks to the mock core.
function simBaslat() {
  return new Promise((tamam, hata) => {
    const p = spawn(SIM, ['--port', '0', '--portal-port', '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let metin = '';
    p.stderr.on('data', (d) => {
      metin += d;
      const m = /demo portal (http:\/\/127\.0\.0\.1:\d+)\//.exec(metin);
      if (m) tamam({ p, adres: m[1] });
    });
    p.on('error', hata);  // no program there: fail at once rather than wait for ever
    p.on('exit', (kod) => hata(new Error('core-sim bitti: ' + kod + '\n' + metin)));
  });
}

before(async () => {
  browser = await launchBrowser();
  ({ p: sim, adres: portalAdresi } = await simBaslat());
});
after(async () => {
  await browser.close();
  sim.kill('SIGTERM');
});
afterEach(async () => {
  if (context) await context.close();
  context = null;
  await core.close();
});

async function ac(yol) {
  core = await startMockCore();
  core.durum.mod = 'cekim';
  core.durum.kokenler = [portalAdresi];
  ({ context, page } = await readerPage(browser, core, { clock: 'durur' }));
  yolda = yoldakiIstekler(page);
  const hatalar = [];
  page.on('pageerror', (e) => hatalar.push(e.message));
  await page.goto(portalAdresi + yol, { waitUntil: 'domcontentloaded', timeout: 90000 });
  await page.waitForSelector('#mrv-uyap-btn');
  return hatalar;
}

async function raporuBekle(tur, { azamiMs = 10 * 60 * 1000, adim = 1000 } = {}) {
  const once = core.isSonuclari(tur).length;
  for (let gecen = 0; gecen < azamiMs; gecen += adim) {
    // The portal's documents and the reader's calls travel for real: the page's clock moves only once they
    // have arrived, so a loaded machine cannot make a wait run out before its answer.
    await yanitlardanSonraIlerle(page, yolda, adim, { sabir: 10000 });
    if (core.isSonuclari(tur).length > once) return core.isSonuclari(tur).at(-1).govde.sonuc;
  }
  throw new Error(`${tur} raporu gelmedi`);
}

test('the automatic scan opens the demo screen from its menu and queries every type and unit once', async () => {
  const hatalar = await ac('/sorgu-ekrani.html');
  await komutla(page, core, { oto_tarama: true });
  const sonuc = await raporuBekle('oto_tarama');
  assert.equal(sonuc.ok, true, sonuc.error);
  assert.equal(sonuc.kombinasyon, 4);
  assert.equal(sonuc.okunan, 6);
  const nolar = core.cagrilar('/uyap/veri', 'POST').flatMap((k) => (k.govde.items || []).map((s) => s.esasNo));
  assert.deepEqual(nolar.sort(), ['2025/410', '2025/420', '2025/421', '2025/430', '2025/440', '2025/441']);
  assert.deepEqual(hatalar, []);
});

test('the document download takes each leaf of the demo detail window\'s tree from the portal once', async () => {
  const hatalar = await ac('/sorgu-ekrani.html?detay=1');
  for (let i = 0; !(await page.evaluate(() => !!document.querySelector('.dx-treeview-item'))); i++) {
    if (i === 40) throw new Error('evrak ağacı çizilmedi');
    await page.clock.runFor(250);
  }
  await komutla(page, core, { evrak_indir: true });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, true, sonuc.error);
  assert.equal(sonuc.esasNo, '2025/410');
  assert.equal(sonuc.indirilen, 4);
  const saklanan = core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);
  assert.deepEqual(saklanan.map((g) => g.mime), ['application/pdf', 'application/pdf', 'application/pdf', 'application/pdf']);
  for (const g of saklanan) assert.ok(Buffer.from(g.b64, 'base64').toString().startsWith('%PDF-'), g.ad);
  assert.deepEqual(hatalar, []);
});
