'use strict';
// Where in the page a case window and a case list can be seen: a window or list is read wherever it is
// drawn (through boxless wrappers, in a table cell, after a crowd of hidden siblings) and never from a
// hidden subtree, near the top of the page or deep inside it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../browser/chromium.js');
const { startFixtureServer } = require('./helpers/fixture-server.js');
const { startMockCore } = require('./helpers/mock-core.js');
const { readerPage, komutla, until, sonSenkron } = require('./helpers/reader.js');

let browser;
let portal;

before(async () => {
  browser = await launchBrowser();
  portal = await startFixtureServer();
});
after(async () => {
  await browser.close();
  await portal.close();
});

const DURUMLAR = [
  { yer: 'duz', gorunur: true },
  { yer: 'kutusuz', gorunur: true },
  { yer: 'hucre', gorunur: true },
  { yer: 'kalabalik', gorunur: true },
  { yer: 'gizli-ust', gorunur: false },
  { yer: 'gizli-derin', gorunur: false },
];

for (const { yer, gorunur } of DURUMLAR) {
  test(`a window and a list placed "${yer}" are ${gorunur ? 'read' : 'not read'}`, async (t) => {
    const core = await startMockCore();
    core.durum.mod = 'cekim';
    const { context, page } = await readerPage(browser, core, { clock: true });
    t.after(async () => {
      await context.close();
      await core.close();
    });
    await page.goto(portal.url(`/katmanlar.html?yer=${yer}`));
    await komutla(page, core, { sync: ['taraflar', 'dosyalar'] });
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
