'use strict';
// Start-up of the reader in a frame: the configuration hidden from the page, one reader per frame, which
// frames poll, the start-up timers and the calibrated selectors.
const { test, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../browser/chromium.js');
const { startFixtureServer } = require('./helpers/fixture-server.js');
const { startMockCore } = require('./helpers/mock-core.js');
const { readerPage, senkronla, until, ilerle, gonderilen } = require('./helpers/reader.js');

let browser;
let portal;
let yabanci;
let core;
let context;
let page;

before(async () => {
  browser = await launchBrowser();
  portal = await startFixtureServer();
  yabanci = await startFixtureServer();
  portal.addPage('/bos-sayfa.html', '<!doctype html><html lang="tr"><body><p>Giriş</p></body></html>');
});
after(async () => {
  await browser.close();
  await portal.close();
  await yabanci.close();
});
beforeEach(async () => {
  core = await startMockCore();
});
// A new tab starts on an empty page of no origin, where the shell's start-up script runs too (and reads
// the mode); the calls counted here are those of the fixture page.
const modlar = () => core.cagrilar('/uyap/mod').filter((k) => k.origin !== 'null');

afterEach(async () => {
  if (context) await context.close();
  context = null;
  page = null;
  await core.close();
});

test('the configuration is gone before the page\'s first script and the token travels only in the header', async () => {
  core.durum.token = 'jeton"\\</script>';
  ({ context, page } = await readerPage(browser, core));
  await page.goto(portal.url('/dx-portal.html?n=1'));
  await page.waitForSelector('#mrv-uyap-btn');
  assert.equal(await page.evaluate(() => window.__sayfaBasi), 'undefined');
  assert.equal(await page.evaluate(() => 'agent' in window || '__MRV_UYAP_CFG__' in window), false);
  assert.equal(await page.evaluate(() => window.__MRV_UYAP_ACTIVE__), true);
  await until(() => modlar().length === 1, { aciklama: 'mod' });
  assert.equal(modlar()[0].jetonDogru, true, 'a token with quotes and a backslash arrives intact');
  assert.equal(modlar()[0].origin, portal.origin);
});

test('without a token the reader does nothing', async () => {
  ({ context, page } = await readerPage(browser, core, { token: '', clock: 'durur' }));
  await page.goto(portal.url('/bos-sayfa.html'));
  await ilerle(page, 7000, 1000);
  assert.equal(await page.evaluate(() => !!document.getElementById('mrv-uyap-btn')), false);
  assert.equal(await page.evaluate(() => window.__MRV_UYAP_ACTIVE__), undefined);
  assert.deepEqual(await page.evaluate(() => window.__mrvGonderilen), [], 'nothing was even asked');
  assert.equal(core.kayitlar.length, 0);
});

test('two injections into one frame run one reader', async () => {
  ({ context, page } = await readerPage(browser, core, { injections: 2, clock: 'durur' }));
  await page.goto(portal.url('/plain-liste.html'));
  await until(() => core.cagrilar('/uyap/profil').length === 1, { aciklama: 'seçici yükleme' });
  assert.equal(await page.locator('#mrv-uyap-btn').count(), 1);
  assert.equal(await page.evaluate(() => '__MRV_UYAP_CFG__' in window), false, 'the second copy removed its global too');
  await page.clock.runFor(3000);
  await page.clock.runFor(3000);
  await until(() => core.cagrilar('/uyap/komut').length === 2, { aciklama: 'iki yoklama' });
  await page.clock.runFor(2999);
  assert.equal(await gonderilen(page, '/uyap/komut'), 2, 'one reader: one poll per 3 s');
  assert.equal(await gonderilen(page, '/uyap/profil'), 1);
  assert.equal(modlar().length, 1);
  assert.equal(core.cagrilar('/uyap/profil').length, 1);
  assert.equal(core.cagrilar('/uyap/komut').length, 2);
  await senkronla(page, core);
  assert.equal(core.veriler('dosyalar').length, 1, 'one button press, one upload');
});

test('start-up timers: first poll after 3 s, then every 3 s; the mode again every 60 s', async () => {
  ({ context, page } = await readerPage(browser, core, { clock: 'durur' }));
  await page.goto(portal.url('/bos-sayfa.html'));
  await until(() => modlar().length === 1, { aciklama: 'ilk mod' });
  await page.clock.runFor(2999);
  assert.equal(await gonderilen(page, '/uyap/komut'), 0, 'no poll asked before 3 s');
  await page.clock.runFor(1);
  assert.equal(await gonderilen(page, '/uyap/komut'), 1);
  await until(() => core.cagrilar('/uyap/komut').length === 1, { aciklama: 'ilk yoklama' });
  await ilerle(page, 56000, 2000);
  await until(() => core.cagrilar('/uyap/komut').length === 19, { aciklama: 'yoklamalar' });
  assert.equal(modlar().length, 1);
  await page.clock.runFor(1000);
  await until(() => modlar().length === 2, { aciklama: 'mod yenileme' });
});

test('frames: every frame reads the mode, only the top frame polls and shows the toolbar', async () => {
  yabanci.addPage('/yabanci.html', '<!doctype html><html><body><p>yabancı</p></body></html>');
  portal.addPage('/cerceveli.html', `<!doctype html><html lang="tr"><body>
    <iframe id="ayni" src="/plain-liste.html"></iframe>
    <iframe id="yabanci" src="${yabanci.url('/yabanci.html')}"></iframe>
    <iframe id="bos" src="about:blank"></iframe></body></html>`);
  ({ context, page } = await readerPage(browser, core, { clock: 'durur' }));
  await page.goto(portal.url('/cerceveli.html'));
  await ilerle(page, 100);
  await until(() => modlar().length === 4, { aciklama: 'dört çerçevenin modu' });
  assert.deepEqual(modlar().map((k) => k.origin).sort(),
    [portal.origin, portal.origin, portal.origin, yabanci.origin].sort());
  for (let i = 0; i < 4; i++) await page.clock.runFor(3000);
  await until(() => core.cagrilar('/uyap/komut').length === 4, { aciklama: 'yoklamalar' });
  await page.clock.runFor(100);
  assert.equal(core.cagrilar('/uyap/komut').length, 4, 'one poll per period: the top frame alone');
  assert.ok(core.cagrilar('/uyap/komut').every((k) => k.origin === portal.origin));
  const cubuklar = await Promise.all(page.frames().map((f) => f.evaluate(() => !!document.getElementById('mrv-uyap-btn'))));
  assert.deepEqual(cubuklar, [true, false, false, false]);
  assert.equal(core.cagrilar('/uyap/profil').length, 1);
});

test('calibrated selectors pick the table; an invalid or empty selector falls back to the heuristics', async () => {
  portal.addPage('/iki-dosya-listesi.html', `<!doctype html><html lang="tr"><body>
    <table id="buyuk"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead><tbody>
      <tr><td>2024/1</td><td>A Mahkemesi</td></tr><tr><td>2024/2</td><td>B Mahkemesi</td></tr></tbody></table>
    <div id="kucuk"><table><thead><tr><th>Esas No</th><th>Birim</th></tr></thead><tbody>
      <tr><td>2023/9</td><td>C Mahkemesi</td></tr></tbody></table></div>
    <table id="bos"><thead><tr><th>Esas No</th></tr></thead><tbody></tbody></table></body></html>`);
  const durumlar = [
    { secici: '#kucuk', beklenen: ['2023/9'] },
    { secici: '#kucuk table', beklenen: ['2023/9'] },
    { secici: '#bos', beklenen: ['2024/1', '2024/2'] },
    { secici: '###', beklenen: ['2024/1', '2024/2'] },
    { secici: '', beklenen: ['2024/1', '2024/2'] },
  ];
  for (const d of durumlar) {
    core.durum.profil = { veri_secicileri: { dosyalar: d.secici, durusmalar: '#kucuk' } };
    core.sifirla();
    if (context) await context.close();
    ({ context, page } = await readerPage(browser, core));
    await page.goto(portal.url('/iki-dosya-listesi.html'));
    await until(() => core.cagrilar('/uyap/profil').length === 1, { aciklama: 'profil' });
    await page.evaluate(() => 0);
    const { veri } = await senkronla(page, core);
    assert.deepEqual(veri.dosyalar.items.map((r) => r.esasNo), d.beklenen, `seçici "${d.secici}"`);
  }
});
