'use strict';
// The deep scan on a case list drawn with the real grid library: 3 pages of 10 cases behind a load panel,
// an icon-only view button beside a delete button in every row, a detail pop-up with tabs for each case,
// one case whose button never opens anything and one pop-up that closes slowly. Page time is the
// browser's fake clock, stopped; the test moves it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, ilerle } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { suret: ortakSuret, sonDerinRaporu } = require('./derin-ortak.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

async function ac(sorgu) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/dx-liste.html?' + sorgu), { waitUntil: 'domcontentloaded', timeout: 120000 });
  for (let i = 0; i < 50 && !(await ortam.page.evaluate(() => document.querySelectorAll('.dx-data-row').length)); i++) {
    await ilerle(ortam.page, 200);
  }
}

const suret = (kosul, secenek) => ortakSuret(ortam.page, kosul, secenek);
const derinRaporu = () => sonDerinRaporu(ortam.core);

// The parties the core received, by case number.
function tarafSayilari() {
  const sayi = new Map();
  for (const k of ortam.core.veriler('taraflar')) {
    for (const s of k.govde.items) {
      if (s.sifat !== 'Davacı') continue;
      sayi.set(s.esasNo, (sayi.get(s.esasNo) || 0) + 1);
    }
  }
  return sayi;
}

test('deep scan over 3 pages: the page size is raised behind the load panel, every case that opens is read once, the one that never opens is reported and the scan goes on', async () => {
  await ac('uzak=1&acilmayan=2024/104&yavas=2024/107');
  assert.equal(await ortam.page.evaluate(() => document.querySelectorAll('#dosyalar .dx-data-row').length), 10);
  await komutla(ortam.page, ortam.core, { derin: { limit: 50, bekleme: 600, turler: ['taraflar', 'hesap'] } });
  const rapor = await suret(derinRaporu, { aciklama: 'derin tarama raporu' });

  assert.equal(rapor.ok, true);
  assert.equal(rapor.durduruldu, false);
  assert.equal(rapor.dosya, 29);
  assert.deepEqual(rapor.sayfalama, { toplam: 30, okunan: 30, eksik: 0, tam: true, dusukGuven: false, uyari: '' });
  assert.deepEqual(rapor.hatalar, ['satır 5: detay açılmadı']);
  assert.deepEqual(rapor.bulunamayan, []);
  assert.equal(rapor.toplam.taraflar, 29 * 2);
  assert.equal(rapor.toplam.hesap, 29);

  const sayi = tarafSayilari();
  for (let i = 0; i < 30; i++) {
    const no = '2024/' + (100 + i);
    assert.equal(sayi.get(no) || 0, no === '2024/104' ? 0 : 1, `${no} read once`);
  }
  // Every account row is filed under its own case, read from its own tab.
  const hesap = ortam.core.veriler('hesap').flatMap((k) => k.govde.items.map((s) => s.esasNo));
  assert.equal(new Set(hesap).size, 29);
  const iz = await ortam.page.evaluate(() => window.liste);
  assert.deepEqual(iz.silinen, [], 'the delete button of a row is never pressed');
  assert.deepEqual(iz.dosyaKapatilan, [], 'a button acting on the case is never taken for the close control');
  assert.equal(iz.acilan.length, 29, 'each case opened once');
  assert.equal(await ortam.page.locator('#mrv-uyap-durum').innerText(), '29 dosya tarandı · taraflar: 58 · safahat: 0 · tahsilatlar: 0 · evraklar: 0 · hesap: 29 · 1 uyarı');
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').innerText(), 'Bu sayfayı senkronize et');
});

test('a stop request mid-scan ends the tour after the case in hand; the report says it stopped', async () => {
  await ac('n=30');
  await komutla(ortam.page, ortam.core, { derin: { limit: 30, bekleme: 600, turler: ['taraflar'] } });
  await suret(async () => tarafSayilari().size >= 3, { aciklama: 'üç dosya okundu' });
  ortam.core.durum.komutlar.push({ dur: true });
  const rapor = await suret(derinRaporu, { aciklama: 'durdurulan tarama raporu' });
  assert.equal(rapor.durduruldu, true);
  assert.ok(rapor.dosya >= 3 && rapor.dosya < 30, `stopped after ${rapor.dosya} cases`);
  const acilan = (await ortam.page.evaluate(() => window.liste.acilan)).length;
  await ortam.page.clock.runFor(10000);
  assert.equal((await ortam.page.evaluate(() => window.liste.acilan)).length, acilan, 'nothing opened after the stop');
  assert.equal(tarafSayilari().size <= rapor.dosya, true);
});

test('requested case numbers: found ones are opened in the given order, a missing one is reported and not replaced', async () => {
  await ac('n=12');
  await komutla(ortam.page, ortam.core, { derin: { esaslar: ['2024/109', ' 2024/999 ', '2024/101', ''], bekleme: 600, turler: ['taraflar'] } });
  const rapor = await suret(derinRaporu, { aciklama: 'derin tarama raporu' });
  assert.equal(rapor.dosya, 2);
  assert.deepEqual(rapor.bulunamayan, ['2024/999']);
  assert.deepEqual(rapor.hatalar, ['listede bulunamayan dosya: 2024/999']);
  assert.deepEqual(await ortam.page.evaluate(() => window.liste.acilan), ['2024/109', '2024/101']);
});

test('a list whose page size cannot reach its total: the shortage of the library pager text is reported, never success', async () => {
  await ac('n=30&boyutlar=10,20');
  await komutla(ortam.page, ortam.core, { derin: { limit: 1, bekleme: 600, turler: ['taraflar'] } });
  const rapor = await suret(derinRaporu, { aciklama: 'derin tarama raporu' });
  assert.equal(rapor.dosya, 1);
  assert.equal(rapor.sayfalama.toplam, 30);
  assert.equal(rapor.sayfalama.okunan, 20);
  assert.equal(rapor.sayfalama.eksik, 10);
  assert.equal(rapor.sayfalama.tam, false);
  assert.match(rapor.hatalar[0], /^liste eksik okundu: 10 kayıt okunamadı/);
  assert.match(await ortam.page.locator('#mrv-uyap-durum').innerText(), /⚠ listede 10 dosya okunamadı \(20\/30\)$/);
});
