'use strict';
// The deep scan on a plain case list (fixtures/derin-duz.js) whose windows misbehave one way each: the same
// case number at two courts, windows that open late, show another case or will not close, spinners that a
// stop ends, grids read short. What the reader pressed is counted by the page itself. Page time is the
// browser's fake clock, stopped; the test moves it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, yoldakiIstekler } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { suret: ortakSuret, sonDerinRaporu } = require('./derin-ortak.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const ANKARA = 'Ankara 1. Asliye Hukuk Mahkemesi';
const IZMIR = 'İzmir 2. Asliye Hukuk Mahkemesi';

// The count of the page's requests on their way (yoldakiIstekler), for the page opened last.
let yolda = null;

async function ac(dosyalar) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/derin-duz.html?d=' + encodeURIComponent(JSON.stringify(dosyalar))),
    { waitUntil: 'domcontentloaded' });
}

// Page time moves in half-second steps, each once the answers on their way (the core's, the stop among them)
// have arrived.
const suret = (kosul, secenek = {}) => ortakSuret(ortam.page, kosul, { adim: 500, azami: 300000, yolda, ...secenek });
const derinRaporu = () => sonDerinRaporu(ortam.core);
const iz = () => ortam.page.evaluate(() => ({ basilan: window.iz.basilan, acilan: window.iz.acilan,
  kapanan: window.iz.kapanan, acik: window.iz.acikSayisi() }));

// The parties the core received: "court | number" → the names filed there.
function tarafYerleri() {
  const yer = new Map();
  for (const k of ortam.core.veriler('taraflar')) {
    for (const s of k.govde.items) {
      const anahtar = s.birim + ' | ' + s.esasNo;
      yer.set(anahtar, (yer.get(anahtar) || []).concat(s.ad));
    }
  }
  return yer;
}

async function tara(dosyalar, derin, { profil } = {}) {
  if (profil) ortam.core.durum.profil = profil;
  await ac(dosyalar);
  await komutla(ortam.page, ortam.core, { derin: Object.assign({ bekleme: 600, turler: ['taraflar'] }, derin) });
  return suret(derinRaporu, { aciklama: 'derin tarama raporu' });
}

test('the same number at two courts, side by side: each window is read under its own court, none is taken for the other', async () => {
  // A calibrated selector for the parties' grid: the closed windows keep theirs in the page.
  const rapor = await tara([
    { no: '2024/5', birim: ANKARA }, { no: '2024/5', birim: IZMIR }, { no: '2024/6', birim: IZMIR },
  ], { limit: 10 }, { profil: { veri_secicileri: { taraflar: '.taraf-tablosu' } } });
  assert.equal(rapor.ok, true);
  assert.deepEqual(rapor.hatalar, []);
  assert.equal(rapor.dosya, 3);
  const yer = tarafYerleri();
  assert.deepEqual([...yer.keys()].sort(), [ANKARA + ' | 2024/5', IZMIR + ' | 2024/5', IZMIR + ' | 2024/6'].sort());
  for (const [anahtar, adlar] of yer) {
    const [birim, no] = anahtar.split(' | ');
    assert.deepEqual(adlar, [`KİŞİ ${no} ${birim} 0`, `KİŞİ ${no} ${birim} 1`], `${anahtar} holds its own parties only`);
  }
  const s = await iz();
  assert.deepEqual(s.acilan, ['2024/5@' + ANKARA, '2024/5@' + IZMIR, '2024/6@' + IZMIR]);
  assert.equal(s.acik, 0, 'no window left open');
});

test('a requested number held by two courts opens both; a single string is a list of one', async () => {
  const dosyalar = [{ no: '2024/5', birim: ANKARA }, { no: '2024/7', birim: ANKARA }, { no: '2024/5', birim: IZMIR }];
  const rapor = await tara(dosyalar, { esaslar: '2024/5' });
  assert.equal(rapor.dosya, 2);
  assert.deepEqual(rapor.bulunamayan, []);
  assert.deepEqual((await iz()).acilan, ['2024/5@' + ANKARA, '2024/5@' + IZMIR]);
});

test('the information table\'s number is read in the list\'s form: "2025 / 1487" files the rows under "2025/1487"', async () => {
  const rapor = await tara([{ no: '2025/1487', birim: ANKARA, bilgi: '2025 / 1487' }], {});
  assert.deepEqual(rapor.hatalar, []);
  assert.deepEqual([...tarafYerleri().keys()], [ANKARA + ' | 2025/1487']);
});

test('a calibrated selector is searched in the open window only: a closed window\'s grid is never filed under the next case', async () => {
  const rapor = await tara([{ no: '2024/1', birim: ANKARA }, { no: '2024/2', birim: ANKARA }], {},
    { profil: { veri_secicileri: { taraflar: '.taraf-tablosu' } } });
  assert.deepEqual(rapor.hatalar, []);
  const yer = tarafYerleri();
  assert.deepEqual(yer.get(ANKARA + ' | 2024/2'), [`KİŞİ 2024/2 ${ANKARA} 0`, `KİŞİ 2024/2 ${ANKARA} 1`]);
  assert.equal(yer.size, 2);
});

// Windows that would stay open: each path ends with every window closed before the next row, or with the
// tour stopped on a window that will not close.
const ACIK_KALAN = [
  {
    ad: 'a row given up on whose window opens after the soft limit, without a spinner',
    dosyalar: [{ no: '2024/1', birim: ANKARA, gec: 7000 }, { no: '2024/2', birim: ANKARA }, { no: '2024/3', birim: ANKARA }],
    hatalar: ['satır 1: detay açılmadı'], dosya: 2, durduruldu: false,
    acilan: ['2024/1', '2024/2', '2024/3'],
  },
  {
    ad: 'the last row\'s window opening late',
    dosyalar: [{ no: '2024/1', birim: ANKARA }, { no: '2024/2', birim: ANKARA, gec: 6000 }],
    hatalar: ['satır 2: detay açılmadı'], dosya: 1, durduruldu: false, acilan: ['2024/1', '2024/2'],
  },
  {
    ad: 'a window of another case that will not close',
    dosyalar: [{ no: '2024/1', birim: ANKARA, baska: { no: '2024/9', birim: ANKARA }, kapanmaz: true },
      { no: '2024/2', birim: ANKARA }],
    hatalar: ['satır 1: açılan dosya (2024/9) beklenenden (2024/1) farklı, atlandı',
      'satır 1: detay penceresi kapanmadı, tarama durduruldu'],
    dosya: 0, durduruldu: true, acilan: ['2024/9'], acik: 1,
  },
  {
    ad: 'a late window that will not close',
    dosyalar: [{ no: '2024/1', birim: ANKARA, gec: 7000, kapanmaz: true }, { no: '2024/2', birim: ANKARA }],
    hatalar: ['satır 1: detay açılmadı', 'satır 1: detay penceresi kapanmadı, tarama durduruldu'],
    dosya: 0, durduruldu: true, acilan: ['2024/1'], acik: 1,
  },
];

for (const d of ACIK_KALAN) {
  test(`no window left open: ${d.ad}`, async () => {
    const rapor = await tara(d.dosyalar, { limit: 10 });
    assert.deepEqual(rapor.hatalar, d.hatalar);
    assert.equal(rapor.dosya, d.dosya);
    assert.equal(rapor.durduruldu, d.durduruldu);
    // Page time runs on past the tour: a window opening even later would show here.
    await ortam.page.clock.runFor(10000);
    const s = await iz();
    assert.deepEqual(s.acilan.map((a) => a.split('@')[0]), d.acilan);
    assert.equal(s.acik, d.acik || 0, 'windows open at the end');
  });
}

// A stop asked for while the tour waits: nothing is pressed after it (the page counts every press), and the
// report says it stopped, with no other reason.
const DURAKLAR = [
  {
    ad: 'during the spinner wait before a row\'s view button',
    dosyalar: [{ no: '2024/1', birim: ANKARA, sonraCark: 30000 }, { no: '2024/2', birim: ANKARA }],
    an: (s) => s.kapanan.length === 1, basilan: ['gor', 'sekme', 'kapat'], dosya: 1,
  },
  {
    ad: 'during a tab, before the window\'s "Sorgula"',
    dosyalar: [{ no: '2024/1', birim: ANKARA, sorgula: true, sekmeCark: 30000 }, { no: '2024/2', birim: ANKARA }],
    an: (s) => s.basilan.includes('sekme'), basilan: ['gor', 'sekme'], dosya: 1,
  },
  {
    ad: 'during the wait for a window to close',
    dosyalar: [{ no: '2024/1', birim: ANKARA, yavasKapan: 30000 }, { no: '2024/2', birim: ANKARA }],
    an: (s) => s.basilan.includes('kapat'), basilan: ['gor', 'sekme', 'kapat'], dosya: 1,
  },
];

for (const d of DURAKLAR) {
  test(`a stop ${d.ad}: nothing pressed after it, reported as a stop`, async () => {
    await ac(d.dosyalar);
    await komutla(ortam.page, ortam.core, { derin: { bekleme: 600, turler: ['taraflar'] } });
    await suret(async () => d.an(await iz()), { aciklama: 'durma anı' });
    const once = (await iz()).basilan.length;
    ortam.core.durum.komutlar.push({ dur: true });
    const rapor = await suret(derinRaporu, { aciklama: 'durdurulan tarama raporu' });
    await ortam.page.clock.runFor(40000);
    const s = await iz();
    assert.deepEqual(s.basilan, d.basilan);
    assert.equal(s.basilan.length, once, 'no press after the stop');
    assert.equal(rapor.durduruldu, true);
    assert.equal(rapor.dosya, d.dosya);
    assert.deepEqual(rapor.hatalar, []);
  });
}

test('a window\'s grid read short is carried into the report and the status line', async () => {
  const rapor = await tara([{ no: '2024/1', birim: ANKARA, taraf: 10, toplam: 35 }, { no: '2024/2', birim: ANKARA }], {});
  assert.equal(rapor.dosya, 2);
  assert.equal(rapor.eksik, 25);
  assert.deepEqual(rapor.eksikler, [{ satir: 1, esasNo: '2024/1', kind: 'taraflar', okunan: 10, toplam: 35, eksik: 25 }]);
  assert.deepEqual(rapor.hatalar, ['satır 1 · taraflar: 10/35 okundu (25 eksik)']);
  assert.match(await ortam.page.locator('#mrv-uyap-durum').innerText(), / · 1 uyarı · ⚠ pencerelerde 25 kayıt okunamadı$/);
});
