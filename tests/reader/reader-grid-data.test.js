'use strict';
// A grid's rows from its own data: the page-world part hands over the rows the grid loaded for the page size
// "all", and the sync sends them before the grid draws them. The rows equal what the drawing gives; an
// answer that is missing, malformed, oversized or not confirmed by the drawing (headers, the pager's count,
// the rows drawn) is refused and the list is read from its drawing, so a hostile page script answering in
// the page part's place can slow the sync down but never get its rows filed.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, PAGE_PART, sonSenkron, until, yoldakiIstekler, yanitlardanSonraIlerle } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami();
const SATIR = 37;

// The case list of dx-portal.js as the reader files it.
function beklenenSatirlar(n) {
  const satirlar = [];
  for (let i = 0; i < n; i++) {
    satirlar.push({
      esasNo: `2024/${100 + i}`, birim: `Ankara ${(i % 3) + 1}. Asliye Hukuk Mahkemesi`, dosyaTuru: 'Hukuk Dava Dosyası',
      durum: i % 4 === 3 ? 'Kapalı' : 'Açık', acilisTarihi: `0${(i % 9) + 1}.02.2024`, _sira: i,
    });
  }
  return satirlar;
}

// Presses the toolbar button and moves page time on until the sync has reported (an answer that never comes
// costs the reader's time limit of page time).
async function senkronlaIlerle(page, core) {
  const yolda = yoldakiIstekler(page);
  await page.click('#mrv-uyap-btn');
  // Page time moves only once the answers on their way have arrived, however slow the machine.
  for (let i = 0; i < 60 && !core.isSonuclari('senkron').length; i++) await yanitlardanSonraIlerle(page, yolda, 500);
  await until(() => core.isSonuclari('senkron').length > 0, { aciklama: 'senkron raporu' });
  return sonSenkron(core);
}

async function ac(adres, sayfaBetigi = PAGE_PART) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true, sayfaBetigi }));
  await ortam.page.goto(ortam.portal.url(adres));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  await ortam.page.waitForSelector('.dx-data-row');
}

// A page script that takes the page part's answer before the reader sees it and sends `boz(answer)` instead
// (an object as JSON, a string as it is).
function bozan(boz) {
  return `(() => {
    const boz = ${boz};
    let kendi = false;
    window.addEventListener('mrv-izgara-veri', (e) => {
      if (kendi) return;
      e.stopImmediatePropagation();
      const bozuk = boz(JSON.parse(e.detail));
      kendi = true;
      document.dispatchEvent(new CustomEvent('mrv-izgara-veri', { detail: typeof bozuk === 'string' ? bozuk : JSON.stringify(bozuk) }));
      kendi = false;
    }, true);
  })();\n`;
}

function dosyalarSonucu(rapor) {
  return rapor.turler.find((t) => t.kind === 'dosyalar');
}

// The same list read twice, from the grid's data and (the page part's answer refused) from its drawing.
async function ikiYoldan(adres) {
  const okunan = {};
  for (const [ad, betik] of [['izgara', PAGE_PART], ['cizim', bozan('(v) => ({ id: v.id, hata: "test" })') + PAGE_PART]]) {
    await ac(adres, betik);
    const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
    assert.equal(dosyalarSonucu(rapor).kaynak, ad);
    okunan[ad] = veri.dosyalar;
    await ortam.context.close();
    ortam.context = null;
    ortam.core.kayitlar.splice(0);
  }
  return okunan;
}

test('the rows from the grid\'s data equal the rows read from its drawing: fields, order, count report', async () => {
  const okunan = await ikiYoldan(`/dx-portal.html?n=${SATIR}&yanki=1`);
  assert.deepEqual(okunan.izgara.items, okunan.cizim.items);
  assert.deepEqual(okunan.izgara.sayfalama, okunan.cizim.sayfalama);
  // The echoed header row is dropped, the record that merely holds a header word is kept.
  assert.equal(okunan.izgara.items.length, SATIR + 1);
  assert.ok(okunan.izgara.items.some((s) => s.esasNo === '2024/999' && s.birim === 'Birim'));
});

test('columns the grid computes are read through its value function: a computed column, a field holding a function, a nested field', async () => {
  const okunan = await ikiYoldan(`/dx-portal.html?n=${SATIR}&islev=1`);
  assert.deepEqual(okunan.izgara.items, okunan.cizim.items);
  const beklenen = beklenenSatirlar(SATIR).map((s) => ({ ...s, dosyaTuru: 'HUKUK DAVA DOSYASI' }));
  assert.deepEqual(okunan.izgara.items, beklenen);
});

test('a plain grid is sent from its data, all rows in the grid\'s order', async () => {
  await ac(`/dx-portal.html?n=${SATIR}`);
  const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
  assert.equal(dosyalarSonucu(rapor).kaynak, 'izgara');
  assert.deepEqual(veri.dosyalar.items, beklenenSatirlar(SATIR));
  assert.equal(veri.dosyalar.sayfalama.toplam, SATIR);
  assert.equal(rapor.ok, true);
});

const BOZUKLAR = [
  ['another case\'s row in place of a drawn one, claimed for another kind', `(v) => {
    v.satirlar[0] = ['2023/1', 'İstanbul 9. İş Mahkemesi', 'İş Dava Dosyası', 'Açık', '01.01.2023'];
    v.tur = 'taraflar';
    return v; }`, 'çizilen satırlar uyuşmuyor'],
  ['the drawn rows in another order', '(v) => { v.satirlar.splice(0, 2, v.satirlar[1], v.satirlar[0]); return v; }',
    'çizilen satırlar uyuşmuyor'],
  ['a row short of the pager\'s count', '(v) => { v.satirlar.pop(); v.toplam -= 1; return v; }',
    'satır sayısı sayfalamayla uyuşmuyor'],
  ['a forged row beyond the pager\'s count', `(v) => {
    v.satirlar.push(['2023/1', 'İstanbul 9. İş Mahkemesi', 'x', 'Açık', '01.01.2023']); v.toplam += 1; return v; }`,
  'satır sayısı sayfalamayla uyuşmuyor'],
  ['a total that is not its row count', '(v) => { v.toplam = 5000; return v; }', 'sayfanın toplamı satırlarla uyuşmuyor'],
  ['columns swapped with their captions', `(v) => {
    v.basliklar.splice(0, 2, v.basliklar[1], v.basliklar[0]);
    v.satirlar.forEach((s) => s.splice(0, 2, s[1], s[0]));
    return v; }`, 'başlıklar çizilenle uyuşmuyor'],
  ['a number for a cell', '(v) => { v.satirlar[3][0] = 12; return v; }', 'satır 4 geçersiz'],
  ['a row of the wrong width', '(v) => { v.satirlar[5].push("x"); return v; }', 'satır 6 geçersiz'],
  ['an oversized cell', '(v) => { v.satirlar[20][2] = "x".repeat(5000); return v; }', 'satır 21 geçersiz'],
  ['more rows than any list holds', '(v) => { v.satirlar = Array.from({ length: 100001 }, () => ["", "", "", "", ""]); v.toplam = 100001; return v; }',
    'satırlar geçersiz'],
  ['rows that are no list', '(v) => { v.satirlar = { 0: v.satirlar[0] }; return v; }', 'satırlar geçersiz'],
  ['an error of its own', '(v) => ({ id: v.id, hata: "x".repeat(500) })', `sayfa: ${'x'.repeat(80)}`],
  ['an error that is no text', '(v) => ({ id: v.id, hata: { toString: 1 } })', 'sayfa: ?'],
  // Not taken as an answer at all: the reader's time limit runs out.
  ['text that is no JSON', '(v) => "{" + v.id', 'sayfa yanıt vermedi'],
  ['another request\'s id', '(v) => { v.id = "0".repeat(32); return v; }', 'sayfa yanıt vermedi'],
  ['a text beyond the channel\'s bound', '(v) => { v.dolgu = "x".repeat(33 * 1024 * 1024); return v; }', 'sayfa yanıt vermedi'],
];

for (const [ad, boz, neden] of BOZUKLAR) {
  test(`an answer with ${ad} is refused and the drawing is read`, async () => {
    await ac(`/dx-portal.html?n=${SATIR}`, bozan(boz) + PAGE_PART);
    const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
    const sonuc = dosyalarSonucu(rapor);
    assert.equal(sonuc.kaynak, 'cizim');
    assert.equal(sonuc.izgaraVerisi, neden);
    assert.deepEqual(veri.dosyalar.items, beklenenSatirlar(SATIR));
    // Nothing else reached the core: one list of cases, the drawn one.
    assert.deepEqual(ortam.core.veriler().map((k) => k.govde.kind), ['dosyalar']);
  });
}

test('a list of hundreds of rows reaches the core whole: the same JSON body, its type and the token', async () => {
  const n = 700;
  await ac(`/dx-portal.html?n=${n}`);
  const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
  assert.equal(dosyalarSonucu(rapor).kaynak, 'izgara');
  assert.deepEqual(veri.dosyalar.items, beklenenSatirlar(n));
  const [kayit] = ortam.core.veriler('dosyalar');
  assert.ok(kayit.bayt > 64 * 1024, `a body of ${kayit.bayt} bytes`);
  assert.equal(kayit.tip, 'application/json');
  assert.equal(kayit.jetonDogru, true);
});

test('without the page part the sync reads the drawing after its time limit', async () => {
  await ac(`/dx-portal.html?n=${SATIR}`, '');
  const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
  assert.equal(dosyalarSonucu(rapor).kaynak, 'cizim');
  assert.equal(dosyalarSonucu(rapor).izgaraVerisi, 'sayfa yanıt vermedi');
  assert.deepEqual(veri.dosyalar.items, beklenenSatirlar(SATIR));
});

test('a grid already showing all its rows is answered at once from its data, checked on its first drawn rows', async () => {
  const n = 240;
  await ac(`/dx-portal.html?n=${n}`);
  await ortam.page.evaluate(() => window.portal.izgara().pageSize(0));
  await ortam.page.waitForFunction((k) => document.querySelectorAll('.dx-data-row').length === k, n);
  const { rapor, veri } = await senkronlaIlerle(ortam.page, ortam.core);
  assert.equal(dosyalarSonucu(rapor).kaynak, 'izgara');
  assert.deepEqual(veri.dosyalar.items, beklenenSatirlar(n));
});
