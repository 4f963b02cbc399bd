'use strict';
// The observer and the reader together, as the shell injects them with MRV_GOZLEM=1: the reader works as
// without the observer, the observer records the reader's own calls to the core like any local call, and
// both run in every frame.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { until, senkronla, komutla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { gozlemSayfasi, gozlemKayitlari } = require('./helpers/observer.js');

let hatalar;

const ortam = okuyucuOrtami({
  yabanci: true,
  mod: 'cekim',
  dosyaBasi: async () => {
    ortam.yabanci.addPage('/yabanci.html', '<!doctype html><html lang="tr"><body><p>Başka köken</p></body></html>');
  },
});

test('with the observer on, the reader syncs the grid and its calls are recorded, masked', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?n=12'));
  await ortam.page.waitForSelector('.dx-data-row');
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  // The observer saw the configuration before the reader removed it from the page.
  assert.equal(await ortam.page.evaluate(() => window.__sayfaBasi), 'undefined');
  assert.equal(await ortam.page.evaluate(() => window.__MRV_UYAP_CFG__), undefined);

  const { veri, rapor } = await senkronla(ortam.page, ortam.core);
  assert.equal(veri.dosyalar.items.length, 12, 'the page size was raised and every case read');
  assert.deepEqual(veri.dosyalar.items[0], {
    esasNo: '2024/100', birim: 'Ankara 1. Asliye Hukuk Mahkemesi', dosyaTuru: 'Hukuk Dava Dosyası', durum: 'Açık',
    acilisTarihi: '01.02.2024', _sira: 0,
  });
  assert.equal(rapor.ok, true);
  assert.equal(ortam.core.veriler('dosyalar')[0].jetonDogru, true);

  await ortam.page.gozlemBosalt();
  const kayitlar = gozlemKayitlari(ortam.core).filter((k) => k.sayfa !== 'about:blank');
  const veriKaydi = kayitlar.find((k) => k.kanal === 'fetch' && k.url.endsWith('/uyap/veri'));
  assert.ok(veriKaydi, 'the reader\'s send is recorded');
  assert.equal(veriKaydi.yerel, true);
  assert.equal(veriKaydi.yontem, 'POST');
  assert.equal(veriKaydi.durum, 200);
  // The rows as the reader sent them, masked by the observer's own rules.
  assert.equal(veriKaydi.istek.tip, 'json');
  assert.equal(veriKaydi.istek.veri.kind, 'dosyalar');
  assert.equal(veriKaydi.istek.veri.items.length, 12);
  assert.equal(veriKaydi.istek.veri.items[0].esasNo, '2024/100');
  assert.deepEqual(veriKaydi.yanit, { tip: 'json', veri: { read: 12, saved: 12 } });
  const sonuc = kayitlar.find((k) => k.kanal === 'fetch' && k.url.endsWith('/uyap/is-sonuc'));
  assert.ok(sonuc, 'the job report is recorded');
  assert.ok(kayitlar.some((k) => k.kanal === 'fetch' && k.url.endsWith('/uyap/mod') && k.yanit.veri.mod === 'cekim'));
  // The batches carry the window token the observer took from the configuration.
  assert.ok(ortam.core.cagrilar('/uyap/gozlem/kayit', 'POST').every((k) => k.jetonDogru));
  assert.deepEqual(hatalar, []);
  assert.equal(ortam.core.isSonuclari('kanca').length, 0, 'no error was reported');
});

test('with the observer on, a command from the core still runs and the stop flag still stops', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?n=3'));
  await ortam.page.waitForSelector('.dx-data-row');
  const once = ortam.core.isSonuclari('senkron').length;
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await until(() => ortam.core.isSonuclari('senkron').length > once, { aciklama: 'senkron raporu', sure: 20000 });
  assert.deepEqual(ortam.core.veriler('dosyalar').at(-1).govde.items.map((r) => r.esasNo), ['2024/100', '2024/101', '2024/102']);
  await ortam.page.gozlemBosalt();
  const komut = gozlemKayitlari(ortam.core).find((k) => k.kanal === 'fetch' && k.url.endsWith('/uyap/komut') &&
    k.yanit && k.yanit.veri && Array.isArray(k.yanit.veri.sync));
  assert.deepEqual(komut.yanit, { tip: 'json', veri: { sync: ['dosyalar'] } });
  assert.deepEqual(hatalar, []);
});

test('both scripts run in every frame, the observer first, one of each per frame', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core));
  const adres = `/frames.html?yabanci=${encodeURIComponent(ortam.yabanci.url('/yabanci.html'))}`;
  await ortam.page.goto(ortam.portal.url(adres));
  await until(async () => ortam.page.frames().length === 4 &&
    (await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => document.readyState === 'complete').catch(() => false))))
      .every(Boolean), { aciklama: 'çerçeveler' });
  const durumlar = await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => ({
    gozlem: window.__mrvGozlem === true, okuyucu: window.__MRV_UYAP_ACTIVE__ === true, konsol: typeof window.MvGozlem,
  }))));
  assert.deepEqual(durumlar, Array(4).fill({ gozlem: true, okuyucu: true, konsol: 'object' }));
  // Each frame's observer records its own start, with the page address without its query.
  await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => window.MvGozlem.bosalt())));
  const sayfalar = await until(() => {
    const s = new Set(gozlemKayitlari(ortam.core).filter((k) => k.kanal === 'baslangic').map((k) => k.sayfa));
    return s.size >= 4 && s;
  }, { aciklama: 'her çerçeveden başlangıç kaydı' });
  for (const beklenen of [ortam.portal.url('/frames.html'), ortam.portal.url('/plain-liste.html'), ortam.yabanci.url('/yabanci.html'), 'about:blank']) {
    assert.ok(sayfalar.has(beklenen), beklenen);
  }
  assert.deepEqual(hatalar, []);
});
