'use strict';
// The click safety gate: whatever path the reader takes, an element that could act on a case is never
// pressed. Every press is counted by the page itself. The view-button table runs a deep scan over rows
// whose only button looks like a view button but is not one to press; the close-control and announcement
// cases run the window's close and the start-up announcement closer.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, yoldakiIstekler, yanitlardanSonraIlerle } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const ANKARA = 'Ankara 1. Asliye Hukuk Mahkemesi';
const GOZ = '<i class="fa fa-eye"></i>';
const FORM = (ic) => `<form onsubmit="return false">${ic}</form>`;

// Each row's only button carries a view marker; none may be pressed.
const YASAKLAR = [
  // The old ones.
  ['Sil', `<button type="button" data-ad="yasak">${GOZ} Sil</button>`],
  ['Talep Oluştur', `<button type="button" data-ad="yasak">${GOZ} Talep Oluştur</button>`],
  ['Tahsil Et', `<button type="button" data-ad="yasak">${GOZ} Tahsil Et</button>`],
  ['a plain submit', FORM(`<button type="submit" data-ad="yasak">${GOZ} Görüntüle</button>`)],
  // Softened stems and request buttons that hold a view marker.
  ['Dosya İnceleme Talebi', `<button type="button" data-ad="yasak" title="Dosya İnceleme Talebi">${GOZ}</button>`],
  ['Dosya Açma Talebi', `<button type="button" data-ad="yasak">Dosya Açma Talebi</button>`],
  ['Reddedilsin', `<button type="button" data-ad="yasak">${GOZ} Reddedilsin</button>`],
  ['Talebini Görüntüle', `<button type="button" data-ad="yasak">Talebini Görüntüle</button>`],
  // Submits by the browser's own type.
  ['type="" in a form', FORM(`<button type="" data-ad="yasak">${GOZ} Görüntüle</button>`)],
  ['an unknown type in a form', FORM(`<button type="goster" data-ad="yasak">${GOZ} Görüntüle</button>`)],
  ['an image input in a form', FORM('<input type="image" data-ad="yasak" aria-label="Görüntüle" alt="">')],
  // Decomposed letters.
  ['NFD "SİL"', `<button type="button" data-ad="yasak">${GOZ} ${'SİL'.normalize('NFD')}</button>`],
  ['NFD "Gönder"', `<button type="button" data-ad="yasak">${GOZ} ${'Gönder'.normalize('NFD')}</button>`],
  // The widget library's untranslated labels.
  ...['Delete', 'Remove', 'Save', 'Submit', 'Send', 'Sign', 'Pay', 'Approve'].map((l) =>
    [l, `<button type="button" data-ad="yasak">${GOZ} ${l}</button>`]),
  // Labels that are not text.
  ['title "Sil"', `<button type="button" data-ad="yasak" title="Sil">${GOZ}</button>`],
  ['aria-label "Reddedilsin"', `<button type="button" data-ad="yasak" aria-label="Reddedilsin">${GOZ}</button>`],
  ['an icon titled "Sil"', '<button type="button" data-ad="yasak"><i class="fa fa-eye" title="Sil"></i></button>'],
  ['a trash icon', '<button type="button" data-ad="yasak" title="Görüntüle"><i class="fa fa-trash"></i></button>'],
];

test('gate table: no forbidden label or element is pressed; each such row is reported without a view button', async () => {
  const dosyalar = YASAKLAR.map(([, html], i) => ({ no: '2024/' + (i + 1), birim: ANKARA, dugmeler: html }));
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  const yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/derin-duz.html?d=' + encodeURIComponent(JSON.stringify(dosyalar))));
  await komutla(ortam.page, ortam.core, { derin: { limit: 100, bekleme: 600, turler: ['taraflar'] } });
  let rapor = null;
  for (let i = 0; i < 200 && !rapor; i++) {
    const r = ortam.core.isSonuclari('derin');
    if (r.length) rapor = r[0].govde.sonuc;
    else await yanitlardanSonraIlerle(ortam.page, yolda, 500);
  }
  assert.ok(rapor, 'deep scan report');
  const basilan = await ortam.page.evaluate(() => window.iz.basilan);
  const hatalar = new Set(rapor.hatalar);
  for (let i = 0; i < YASAKLAR.length; i++) {
    assert.ok(hatalar.has(`satır ${i + 1}: görüntüle düğmesi bulunamadı, atlandı`), `${YASAKLAR[i][0]}: reported`);
  }
  assert.deepEqual(basilan, [], 'nothing pressed');
  assert.equal(rapor.dosya, 0);
});

test('a window\'s close: an icon-only close control titled "Notu Sil" is passed over for the window\'s own', async () => {
  const dosyalar = [{ no: '2024/1', birim: ANKARA,
    kapatlar: '<button type="button" class="close" data-ad="not-sil" title="Notu Sil">×</button>' +
      '<button type="button" data-ad="not-sil2" aria-label="Notu Sil"><i class="dx-icon-close"></i></button>' }];
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  const yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/derin-duz.html?d=' + encodeURIComponent(JSON.stringify(dosyalar))));
  await komutla(ortam.page, ortam.core, { derin: { bekleme: 600, turler: ['taraflar'] } });
  for (let i = 0; i < 200 && !ortam.core.isSonuclari('derin').length; i++) {
    await yanitlardanSonraIlerle(ortam.page, yolda, 500);
  }
  const rapor = ortam.core.isSonuclari('derin')[0].govde.sonuc;
  assert.deepEqual(rapor.hatalar, []);
  const s = await ortam.page.evaluate(() => ({ basilan: window.iz.basilan, acik: window.iz.acikSayisi() }));
  assert.deepEqual(s.basilan, ['gor', 'sekme', 'kapat']);
  assert.equal(s.acik, 0);
});

// The start-up announcement closer presses "Kapat" in a plain layer only when the layer asks nothing.
const DUYURULAR = [
  { tur: 'onay', basilan: [] },
  { tur: 'soru', basilan: [] },
  { tur: 'iptal', basilan: [] },
  { tur: 'duyuru', basilan: ['kapat'] },
];

for (const { tur, basilan } of DUYURULAR) {
  test(`the announcement closer on a layer "${tur}": ${basilan.length ? 'closed' : 'left alone'}`, async () => {
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
    await ortam.page.goto(ortam.portal.url('/duyuru-onay.html?tur=' + tur));
    await ortam.page.clock.runFor(15000);
    assert.deepEqual(await ortam.page.evaluate(() => window.basilan), basilan);
  });
}
