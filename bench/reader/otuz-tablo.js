'use strict';
// Choosing among 30 tables on one page: lists of several kinds, partial matches, decoys and a notice
// table, 40 rows each. Prints figures; asserts nothing.
//   node bench/reader/otuz-tablo.js
const { kur, ozet, olcumde, YOL_NOTU } = require('./ortak.js');

const TABLO = 30;
const SATIR = 40;
const TEKRAR = 25;

// Header sets, repeated in turn: full lists of each kind, partial matches and tables the reader must skip.
const BASLIKLAR = [
  ['Esas No', 'Birim', 'Dosya Türü', 'Dosya Durumu'],
  ['Duruşma Tarihi', 'Saat', 'Dosya No', 'Yargı Birimi'],
  ['Tebliğ Tarihi', 'Evrak Türü', 'Gönderen'],
  ['Tarih', 'İşlem Türü', 'Açıklama'],
  ['Dosya No', 'Not'],
  ['Tarih', 'Tutar', 'Makbuz No'],
  ['Duyuru', 'Yayın'],
  ['Sıfatı', 'Adı Soyadı', 'Vekili'],
];

function sayfaMetni() {
  const tablolar = [];
  for (let t = 0; t < TABLO; t++) {
    const b = BASLIKLAR[t % BASLIKLAR.length];
    const satirlar = Array.from({ length: SATIR + t }, (_, r) =>
      `<tr>${b.map((_h, c) => `<td>${t}-${r}-${c} değer</td>`).join('')}</tr>`).join('');
    tablolar.push(`<table><thead><tr>${b.map((h) => `<th>${h}</th>`).join('')}</tr></thead><tbody>${satirlar}</tbody></table>`);
  }
  return `<!doctype html><html lang="tr"><body>${tablolar.join('\n')}</body></html>`;
}

(async () => {
  const { portal, core, sayfa, kapat } = await kur();
  try {
    portal.addPage('/otuz.html', sayfaMetni());

    const olcum = await sayfa({ olcum: true });
    await olcum.page.goto(portal.url('/otuz.html'));
    const sonuc = await olcumde(olcum.page, (tekrar) => {
      const o = window.__olcum;
      const turler = ['dosyalar', 'durusmalar', 'tebligatlar', 'safahat'];
      const out = { secim: [], extract: [], satir: {} };
      for (let i = 0; i < tekrar; i++) {
        for (const tur of turler) {
          const k = o.TUR_KURALI[tur];
          let t = performance.now();
          o.pickDataTable(document, k.gerekli, k.yasak, true);
          out.secim.push(performance.now() - t);
          t = performance.now();
          out.satir[tur] = o.extract(tur).length;
          out.extract.push(performance.now() - t);
        }
      }
      return out;
    }, TEKRAR);
    console.log(`${TABLO} tablo, her biri ${SATIR}+ satır; türlere okunan satırlar: ${JSON.stringify(sonuc.satir)}`);
    console.log(`bir tür için tablo seçimi (pickDataTable): ${ozet(sonuc.secim)}`);
    console.log(`bir türün okunması (extract: seçim + çevirme + pencere araması): ${ozet(sonuc.extract)}`);
    await olcum.context.close();

    const { context, page } = await sayfa();
    await page.goto(portal.url('/otuz.html'));
    await page.waitForSelector('#mrv-uyap-btn');
    const sureler = [];
    for (let i = 0; i < 5; i++) {
      const once = core.isSonuclari('senkron').length;
      const t0 = Date.now();
      await page.click('#mrv-uyap-btn');
      await core.bekle(() => core.isSonuclari('senkron').length > once, { sure: 60000 });
      sureler.push(Date.now() - t0);
    }
    console.log(`düğmeden iş raporuna (dört tür, yüklemeler dahil): ${ozet(sureler)}`);
    console.log(`(${YOL_NOTU})`);
    await context.close();
  } finally {
    await kapat();
  }
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
