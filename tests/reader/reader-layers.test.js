'use strict';
// Where in the page a case window and a case list can be seen: a window or list is read wherever it is
// drawn (through boxless wrappers, in a table cell, after a crowd of hidden siblings) and never from a
// hidden subtree, near the top of the page or deep inside it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, sonSenkron } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const DURUMLAR = [
  { yer: 'duz', gorunur: true },
  { yer: 'kutusuz', gorunur: true },
  { yer: 'hucre', gorunur: true },
  { yer: 'kalabalik', gorunur: true },
  { yer: 'gizli-ust', gorunur: false },
  { yer: 'gizli-derin', gorunur: false },
];

for (const { yer, gorunur } of DURUMLAR) {
  test(`a window and a list placed "${yer}" are ${gorunur ? 'read' : 'not read'}`, async () => {
    const { browser, portal, core } = ortam;
    ({ context: ortam.context, page: ortam.page } = await readerPage(browser, core, { clock: true }));
    await ortam.page.goto(portal.url(`/katmanlar.html?yer=${yer}`));
    await komutla(ortam.page, core, { sync: ['taraflar', 'dosyalar'] });
    await until(() => core.isSonuclari('senkron').length > 0, { aciklama: 'senkron raporu', sure: 20000 });
    const { rapor, veri } = sonSenkron(core);
    assert.equal(rapor.ok, true);
    if (gorunur) {
      assert.deepEqual(veri.taraflar.items, [{ sifat: 'Davacı', ad: 'KİŞİ BİR', vekil: 'AV. AYŞE YILMAZ',
        esasNo: '2025/77', birim: 'Ankara 1. Asliye Hukuk Mahkemesi', _sira: 0 }]);
      assert.deepEqual(veri.dosyalar.items.map((s) => s.esasNo), ['2025/77']);
    } else {
      assert.equal(veri.taraflar, undefined);
      assert.equal(veri.dosyalar, undefined);
    }
  });
}
