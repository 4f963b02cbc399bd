'use strict';
// Rows become records the same way whatever their columns: a list whose columns map to distinct fields is
// converted without the per-row bookkeeping of contested fields, and must give exactly the records (the same
// fields, values and key order, so the same text to the core) that the general conversion gives.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const fc = require('fast-check');

// The table functions of the reader, on their own: tables.js declares them at the top of the reader's
// closure and needs nothing else to convert cell texts.
function tabloIslevleri() {
  const kaynak = fs.readFileSync(path.join(__dirname, '..', '..', 'ui', 'reader', 'tables.js'), 'utf8');
  const baglam = vm.createContext({});
  vm.runInContext(`(function () {\n${kaynak}\n  globalThis.islevler = { hucrelerdenNesneler, rowToObject, mapHeaders, baslikYankisiMi };\n})();`, baglam);
  return baglam.islevler;
}

const { hucrelerdenNesneler, rowToObject, mapHeaders, baslikYankisiMi } = tabloIslevleri();

// What every list got before: each row through the general conversion, header echoes and empty rows dropped.
function genelYol(basliklar, satirlar) {
  const alanlar = mapHeaders(basliklar);
  return satirlar.filter((s) => !baslikYankisiMi(alanlar, s))
    .map((s) => rowToObject(alanlar, s, basliklar))
    .filter((n) => Object.keys(n).length > 0);
}

// Headers that map to fields, two names of one field ("Tutar", "Miktar"), the proceedings' synonym pair,
// and headers no field knows.
const BASLIK = fc.constantFrom('Esas No', 'Dosya No', 'Birim', 'Tutar', 'Miktar', 'İşlem', 'İşlem Türü', 'Tarih',
  'Durum', 'Açıklama', 'Sütun', '', 'Hesap Kalemi');
const HUCRE = fc.oneof(
  { weight: 4, arbitrary: fc.constantFrom('', '  ', '2024/5', ' Ankara 1. Asliye ', 'Tutar', 'Miktar', 'Esas No', 'İşlem', '427,60') },
  { weight: 2, arbitrary: fc.string({ maxLength: 6 }) },
  { weight: 1, arbitrary: fc.constantFrom(null, undefined, 0, 12) });

test('the conversion of rows equals the general one, for columns of distinct fields and for contested ones', () => {
  fc.assert(fc.property(
    fc.array(BASLIK, { minLength: 1, maxLength: 6 }),
    fc.array(fc.array(HUCRE, { maxLength: 7 }), { maxLength: 12 }),
    (basliklar, satirlar) => {
      assert.equal(JSON.stringify(hucrelerdenNesneler(basliklar, satirlar)), JSON.stringify(genelYol(basliklar, satirlar)));
    }), { numRuns: 2000 });
});

test('distinct columns: non-empty cells under their fields in column order, the synonym filled, empty rows and echoes dropped', () => {
  const basliklar = ['Tarih', 'İşlem Türü', 'Açıklama'];
  const satirlar = [
    ['10.01.2025', ' Dava Açılış ', ''],
    ['', '  ', ''],
    ['Tarih', 'İşlem Türü', 'Açıklama'],
    ['11.01.2025'],
  ];
  assert.equal(JSON.stringify(hucrelerdenNesneler(basliklar, satirlar)), JSON.stringify([
    { tarih: '10.01.2025', islemTuru: 'Dava Açılış', islem: 'Dava Açılış' },
    { tarih: '11.01.2025' },
  ]));
});
