'use strict';
// The automatic scan of the case-query screen drawn with the real widget library: the menu, the two select
// boxes, the query button pressed once per combination and only when the portal is idle, the results sent
// per combination, the announcement closed, and each bad combination ending with its reason.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, durumMetni } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

async function ac(sorgu) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  const hatalar = [];
  ortam.page.on('pageerror', (e) => hatalar.push(e));
  await ortam.page.goto(ortam.portal.url('/dx-sorgu.html?' + sorgu), { waitUntil: 'domcontentloaded', timeout: 90000 });
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  return hatalar;
}

// Moves the stopped page clock until the job's report reaches the core; the page's own time, not ours.
async function raporuBekle(tur, { azamiMs = 15 * 60 * 1000, adim = 1000, araAdim } = {}) {
  const once = ortam.core.isSonuclari(tur).length;
  for (let gecen = 0; gecen < azamiMs; gecen += adim) {
    await ortam.page.clock.runFor(adim);
    if (araAdim) await araAdim(gecen);
    if (ortam.core.isSonuclari(tur).length > once) return ortam.core.isSonuclari(tur).at(-1).govde.sonuc;
  }
  throw new Error(`${tur} raporu gelmedi`);
}

const kayit = () => ortam.page.evaluate(() => window.portal.kayit);
const acikListeler = () => ortam.page.evaluate(() => Array.from(document.querySelectorAll('.dx-overlay-content'))
  .filter((k) => k.querySelector('.dx-list-item') && k.getClientRects().length > 0).length);
const H = (i) => `Hukuk/Ankara ${i}. Hukuk Mahkemesi`;
const C = (i) => `Ceza/Ankara ${i}. Ceza Mahkemesi`;

test('every combination is queried once, only when the portal is idle, and its cases reach the core', async () => {
  const hatalar = await ac('tur=2&birim=3&duyuru=1');
  await komutla(ortam.page, ortam.core, { oto_tarama: true });
  const rapor = await raporuBekle('oto_tarama');

  assert.equal(rapor.ok, true, rapor.error);
  assert.equal(rapor.kombinasyon, 6);
  assert.deepEqual(rapor.hatalar, []);
  assert.deepEqual(rapor.turler, [{ tur: 'Hukuk', birim: 3, okunan: 3 }, { tur: 'Ceza', birim: 3, okunan: 3 }]);
  assert.equal(rapor.okunan, 6);
  assert.equal(rapor.kayit, 6);
  const k = await kayit();
  assert.deepEqual(k.sorgular, [H(1), H(2), H(3), C(1), C(2), C(3)]);
  assert.equal(k.mesgulTiklama, 0, 'never pressed while the portal was working');
  // Each combination's cases were sent under their own unit, never a neighbour's.
  const gonderilen = ortam.core.veriler('dosyalar').map((v) => v.govde.items.map((r) => [r.esasNo, r.birim]));
  assert.deepEqual(gonderilen, [
    [['2025/110', 'Ankara 2. Hukuk Mahkemesi']],
    [['2025/120', 'Ankara 3. Hukuk Mahkemesi'], ['2025/121', 'Ankara 3. Hukuk Mahkemesi']],
    [['2025/140', 'Ankara 2. Ceza Mahkemesi']],
    [['2025/150', 'Ankara 3. Ceza Mahkemesi'], ['2025/151', 'Ankara 3. Ceza Mahkemesi']],
  ]);
  // The announcement was closed with its Kapat button, never with the do-not-show-again one.
  assert.deepEqual(await ortam.page.evaluate(() => window.__duyuruBasildi), ['kapat']);
  assert.equal(await acikListeler(), 0, 'no select box list left open');
  assert.equal(await durumMetni(ortam.page), '6 sorgu · 6 dosya okundu · 6 kaydedildi');
  assert.deepEqual(hatalar, []);
});

test('an empty unit list, a refused query and a grid that keeps its old rows each end their combination; the scan goes on', async () => {
  const sorgu = new URLSearchParams({ tur: '2', birim: '3', ekran: 'acik', hepsiDolu: '1', bosBirim: 'Ceza', red: H(2), bayat: H(3) });
  await ac(sorgu.toString());
  await komutla(ortam.page, ortam.core, { oto_tarama: { birimSiniri: 5 } });
  const rapor = await raporuBekle('oto_tarama');
  assert.equal(rapor.ok, true, rapor.error);
  assert.equal(rapor.kombinasyon, 3);
  assert.deepEqual(rapor.hatalar, [
    `${H(2)}: portal-reddetti (Sorgu işlemi yapılamadı, lütfen tekrar deneyiniz.)`,
    `${H(3)}: bayat-izgara`,
    'Ceza: yargı birimi listesi boş',
  ]);
  assert.deepEqual(rapor.turler, [{ tur: 'Hukuk', birim: 3, okunan: 2 }, { tur: 'Ceza', birim: 0, okunan: 0 }]);
  // The first unit's rows, still on screen after the refusal and the silent query, were sent once, under
  // the first unit only.
  assert.deepEqual(ortam.core.veriler('dosyalar').map((v) => v.govde.items.map((r) => [r.esasNo, r.birim])), [
    [['2025/100', 'Ankara 1. Hukuk Mahkemesi'], ['2025/101', 'Ankara 1. Hukuk Mahkemesi']],
  ]);
  assert.deepEqual((await kayit()).sorgular, [H(1), H(2), H(3)]);
  assert.equal((await kayit()).mesgulTiklama, 0);
});

test('a query that never ends stops the scan with the busy message and the stop flag set', async () => {
  await ac(new URLSearchParams({ tur: '2', birim: '2', ekran: 'acik', asili: H(1) }).toString());
  await komutla(ortam.page, ortam.core, { oto_tarama: true });
  const rapor = await raporuBekle('oto_tarama');
  assert.equal(rapor.ok, true);
  assert.equal(rapor.kombinasyon, 1);
  assert.deepEqual(rapor.hatalar, [
    `${H(1)}: zaman-asimi`,
    `${H(1)}: UYAP yanıt vermekte gecikti ve portal hâlâ meşgul; kilitlenmemesi için tarama durduruldu. ` +
      'Sayfa yüklenince yeniden deneyin.',
  ]);
  assert.equal(rapor.durduruldu, true);
  assert.deepEqual((await kayit()).sorgular, [H(1)]);
  assert.equal((await kayit()).mesgulTiklama, 0, 'the busy portal was never pressed again');
});

test('a stop request ends the scan within one step', async () => {
  await ac('tur=2&birim=3&ekran=acik');
  await komutla(ortam.page, ortam.core, { oto_tarama: true });
  let durduruldu = false;
  const rapor = await raporuBekle('oto_tarama', {
    araAdim: async () => {
      if (durduruldu || (await kayit()).sorgular.length < 2) return;
      durduruldu = true;
      ortam.core.durum.komutlar.push({ dur: true });
    },
  });
  assert.equal(rapor.durduruldu, true);
  assert.ok(rapor.kombinasyon >= 2 && rapor.kombinasyon <= 3, `stopped after ${rapor.kombinasyon} queries`);
  assert.ok((await kayit()).sorgular.length <= 3);
});

test('types drawn late are read, a type limit of 0 still tries one type, the unit box is the second box', async () => {
  await ac('tur=3&birim=2&ekran=acik&gecListe=1&hepsiDolu=1');
  await komutla(ortam.page, ortam.core, { oto_tarama: { turSiniri: 0, birimSiniri: 1 } });
  const rapor = await raporuBekle('oto_tarama');
  assert.equal(rapor.ok, true, rapor.error);
  assert.deepEqual(rapor.turler, [{ tur: 'Hukuk', birim: 1, okunan: 2 }]);
  assert.deepEqual((await kayit()).sorgular, [H(1)]);
  assert.deepEqual(await ortam.page.evaluate(() => [window.portal.deger('turKutusu'), window.portal.deger('birimKutusu')]),
    ['Hukuk', 'Ankara 1. Hukuk Mahkemesi']);
});

test('without the case-query screen or its menu entry the scan fails with a diagnosis and presses nothing', async () => {
  ortam.portal.addPage('/menusuz.html', '<!doctype html><html lang="tr"><body><div class="menu"><a href="#">Ana Sayfa</a>' +
    '<a href="#">Dosya Sil</a></div></body></html>');
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/menusuz.html'));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  await komutla(ortam.page, ortam.core, { oto_tarama: true });
  const rapor = await raporuBekle('oto_tarama');
  assert.equal(rapor.ok, false);
  assert.equal(rapor.error, 'Dosya Sorgula ekranı açılamadı (url=/menusuz.html yarigTuruVar=false menuOrnek=[Dosya Sil])');
  assert.equal(await durumMetni(ortam.page), 'Otomatik tarama: ' + rapor.error);
});
