'use strict';
// Start-up of the reader in a frame: the configuration in the reader's own world only, one reader per frame, the
// top frame alone at work, the start-up timers and the calibrated selectors.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, senkronla, until, ilerle, gonderilen, okuyucuda, yoldakiIstekler, yanitlardanSonraIlerle } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { herCercevede } = require('./helpers/world.js');

const ortam = okuyucuOrtami({
  yabanci: true,
  dosyaBasi: async () => {
    ortam.portal.addPage('/bos-sayfa.html', '<!doctype html><html lang="tr"><body><p>Giriş</p></body></html>');
  },
});

const modlar = () => ortam.core.cagrilar('/uyap/mod');

test('the configuration never reaches the page\'s world; the shell\'s stand-in adds the token to the top frame\'s messages', async () => {
  ortam.core.durum.token = 'jeton"\\</script>';
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?n=1'));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  assert.equal(await ortam.page.evaluate(() => window.__sayfaBasi), 'undefined');
  assert.equal(await ortam.page.evaluate(() => 'agent' in window || '__MRV_UYAP_CFG__' in window ||
    '__MRV_UYAP_ACTIVE__' in window), false, 'the page\'s world holds nothing of the reader');
  assert.deepEqual(await okuyucuda(ortam.page, () => [window.__MRV_UYAP_ACTIVE__, '__MRV_UYAP_CFG__' in window]),
    [true, false], 'the reader runs in its own world and removed its configuration there too');
  await until(() => modlar().length === 1, { aciklama: 'mod' });
  assert.equal(modlar()[0].jetonDogru, true, 'a token with quotes and a backslash arrives intact');
  const [mesaj] = ortam.page.__mrvAjan.mesajlar;
  assert.deepEqual([mesaj.yol, mesaj.method, mesaj.ust, new URL(mesaj.adres).origin, mesaj.red],
    ['/uyap/mod', 'GET', true, ortam.portal.origin, null]);
});

test('without its configuration or the shell\'s message handler the reader does nothing', async () => {
  for (const secenek of [{ cfg: false }, { ajan: false }]) {
    if (ortam.context) await ortam.context.close();
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { ...secenek, clock: 'durur' }));
    await ortam.page.goto(ortam.portal.url('/bos-sayfa.html'));
    await ilerle(ortam.page, 7000, 1000);
    const ad = JSON.stringify(secenek);
    assert.equal(await ortam.page.evaluate(() => !!document.getElementById('mrv-uyap-btn')), false, ad);
    assert.equal(await okuyucuda(ortam.page, () => window.__MRV_UYAP_ACTIVE__), undefined, ad);
    assert.equal(await gonderilen(ortam.page, '/uyap/mod'), 0, `${ad}: nothing was even asked`);
    assert.deepEqual(ortam.page.__mrvAjan ? ortam.page.__mrvAjan.mesajlar : [], [], ad);
    assert.equal(ortam.core.kayitlar.length, 0, ad);
  }
});

test('two injections into one frame run one reader', async () => {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { injections: 2, clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/plain-liste.html'));
  await until(() => ortam.core.cagrilar('/uyap/profil').length === 1, { aciklama: 'seçici yükleme' });
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').count(), 1);
  assert.equal(await okuyucuda(ortam.page, () => '__MRV_UYAP_CFG__' in window), false, 'the second copy removed its global too');
  await ortam.page.clock.runFor(3000);
  await ortam.page.clock.runFor(3000);
  await until(() => ortam.core.cagrilar('/uyap/komut').length === 2, { aciklama: 'iki yoklama' });
  await ortam.page.clock.runFor(2999);
  assert.equal(await gonderilen(ortam.page, '/uyap/komut'), 2, 'one reader: one poll per 3 s');
  assert.equal(await gonderilen(ortam.page, '/uyap/profil'), 1);
  assert.equal(modlar().length, 1);
  assert.equal(ortam.core.cagrilar('/uyap/profil').length, 1);
  assert.equal(ortam.core.cagrilar('/uyap/komut').length, 2);
  await senkronla(ortam.page, ortam.core);
  assert.equal(ortam.core.veriler('dosyalar').length, 1, 'one button press, one upload');
});

test('start-up timers: first poll after 3 s, then every 3 s; the mode again every 60 s', async () => {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  const yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/bos-sayfa.html'));
  await until(() => modlar().length === 1, { aciklama: 'ilk mod' });
  await yanitlardanSonraIlerle(ortam.page, yolda, 2999);
  assert.equal(await gonderilen(ortam.page, '/uyap/komut'), 0, 'no poll asked before 3 s');
  await ortam.page.clock.runFor(1);
  // The reader's timers reach its own world through the clock bridge: the poll follows, it is not instant.
  await until(async () => await gonderilen(ortam.page, '/uyap/komut') === 1, { aciklama: 'ilk yoklama istendi' });
  await until(() => ortam.core.cagrilar('/uyap/komut').length === 1, { aciklama: 'ilk yoklama' });
  // Each poll's answer arrives before page time moves on, so no poll is skipped for one still on its way.
  for (let i = 0; i < 28; i++) await yanitlardanSonraIlerle(ortam.page, yolda, 2000);
  await until(() => ortam.core.cagrilar('/uyap/komut').length === 19, { aciklama: 'yoklamalar' });
  assert.equal(modlar().length, 1);
  await ortam.page.clock.runFor(1000);
  await until(() => modlar().length === 2, { aciklama: 'mod yenileme' });
});

test('frames: only the top frame reads the mode, polls and shows the toolbar; a frame\'s reader posts nothing', async () => {
  ortam.yabanci.addPage('/yabanci.html', '<!doctype html><html><body><p>yabancı</p></body></html>');
  ortam.portal.addPage('/cerceveli.html', `<!doctype html><html lang="tr"><body>
    <iframe id="ayni" src="/plain-liste.html"></iframe>
    <iframe id="yabanci" src="${ortam.yabanci.url('/yabanci.html')}"></iframe>
    <iframe id="bos" src="about:blank"></iframe></body></html>`);
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/cerceveli.html'));
  await until(() => ortam.page.frames().length === 4, { aciklama: 'çerçeveler' });
  await ilerle(ortam.page, 100);
  await until(() => modlar().length === 1, { aciklama: 'üst çerçevenin modu' });
  for (let i = 0; i < 4; i++) await ortam.page.clock.runFor(3000);
  await until(() => ortam.core.cagrilar('/uyap/komut').length === 4, { aciklama: 'yoklamalar' });
  await ortam.page.clock.runFor(100);
  assert.equal(ortam.core.cagrilar('/uyap/komut').length, 4, 'one poll per period: the top frame alone');
  assert.equal(modlar().length, 1);
  assert.ok(ortam.page.__mrvAjan.mesajlar.every((m) => m.ust && new URL(m.adres).origin === ortam.portal.origin && !m.red));
  const gonderimler = await herCercevede(ortam.page, () => [window.__MRV_UYAP_ACTIVE__ === true, window.__mrvGonderilen.length]);
  assert.deepEqual(gonderimler.map(([etkin]) => etkin), [true, false, false, false]);
  assert.deepEqual(gonderimler.slice(1).map(([, n]) => n), [0, 0, 0], 'no frame\'s reader posted a message');
  const cubuklar = await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => !!document.getElementById('mrv-uyap-btn'))));
  assert.deepEqual(cubuklar, [true, false, false, false]);
  assert.equal(ortam.core.cagrilar('/uyap/profil').length, 1);
});

test('calibrated selectors pick the table; an invalid or empty selector falls back to the heuristics', async () => {
  ortam.portal.addPage('/iki-dosya-listesi.html', `<!doctype html><html lang="tr"><body>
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
    ortam.core.durum.profil = { veri_secicileri: { dosyalar: d.secici, durusmalar: '#kucuk' } };
    ortam.core.sifirla();
    if (ortam.context) await ortam.context.close();
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core));
    await ortam.page.goto(ortam.portal.url('/iki-dosya-listesi.html'));
    await until(() => ortam.core.cagrilar('/uyap/profil').length === 1, { aciklama: 'profil' });
    await ortam.page.evaluate(() => 0);
    const { veri } = await senkronla(ortam.page, ortam.core);
    assert.deepEqual(veri.dosyalar.items.map((r) => r.esasNo), d.beklenen, `seçici "${d.secici}"`);
  }
});
