'use strict';
// The observer and the reader together, as the shell injects them with MRV_GOZLEM=1: the reader works as
// without the observer, the observer never sees (nor records) the reader's calls to the core, and both are
// in every frame, each in its own world, the reader at work in the top frame only.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { until, senkronla, komutla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { herCercevede } = require('./helpers/world.js');
const { gozlemSayfasi, gozlemKayitlari } = require('./helpers/observer.js');

let hatalar;

const ortam = okuyucuOrtami({
  yabanci: true,
  mod: 'cekim',
  dosyaBasi: async () => {
    ortam.yabanci.addPage('/yabanci.html', '<!doctype html><html lang="tr"><body><p>Başka köken</p></body></html>');
  },
});

// Every record the core got that names a call to the core itself.
const cekirdekKayitlari = () => gozlemKayitlari(ortam.core).filter((k) => typeof k.url === 'string' &&
  k.url.startsWith(`http://127.0.0.1:${ortam.core.port}`));

test('with the observer on, the reader syncs the grid and none of its calls to the core is recorded', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?n=12'));
  await ortam.page.waitForSelector('.dx-data-row');
  await ortam.page.waitForSelector('#mrv-uyap-btn');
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

  // A call of the page's own to the core's address is not recorded either: the research log never holds
  // what the core is told.
  await ortam.page.evaluate((a) => fetch(a + '/uyap/mod').catch(() => {}), `http://127.0.0.1:${ortam.core.port}`);
  await ortam.page.evaluate((a) => fetch(a).catch(() => {}), ortam.portal.url('/plain-liste.html?sayfa=1'));
  await ortam.page.gozlemBosalt();
  const kayitlar = gozlemKayitlari(ortam.core).filter((k) => k.sayfa !== 'about:blank');
  assert.ok(kayitlar.some((k) => k.kanal === 'fetch' && k.url.includes('/plain-liste.html')), 'the page\'s own call');
  assert.deepEqual(cekirdekKayitlari(), [], 'no call to the core in the research log');
  assert.equal(JSON.stringify(kayitlar).includes('Ankara 1. Asliye'), false, 'no row the reader sent');
  // The batches went through the reader's world, which alone holds the window token.
  assert.ok(ortam.core.cagrilar('/uyap/gozlem/kayit', 'POST').length > 0);
  assert.ok(ortam.core.cagrilar('/uyap/gozlem/kayit', 'POST').every((k) => k.jetonDogru));
  assert.deepEqual(hatalar, []);
  assert.equal(ortam.core.isSonuclari('kanca').length, 0, 'no error was reported');
});

test('with the observer on, a command from the core still runs and is not recorded', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?n=3'));
  await ortam.page.waitForSelector('.dx-data-row');
  const once = ortam.core.isSonuclari('senkron').length;
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await until(() => ortam.core.isSonuclari('senkron').length > once, { aciklama: 'senkron raporu', sure: 20000 });
  assert.deepEqual(ortam.core.veriler('dosyalar').at(-1).govde.items.map((r) => r.esasNo), ['2024/100', '2024/101', '2024/102']);
  await ortam.page.gozlemBosalt();
  assert.deepEqual(cekirdekKayitlari(), []);
  assert.deepEqual(hatalar, []);
});

test('both parts are in every frame, each in its own world; the top frame\'s reader alone works and relays the records', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core));
  const adres = `/frames.html?yabanci=${encodeURIComponent(ortam.yabanci.url('/yabanci.html'))}`;
  await ortam.page.goto(ortam.portal.url(adres));
  await until(async () => ortam.page.frames().length === 4 &&
    (await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => document.readyState === 'complete').catch(() => false))))
      .every(Boolean), { aciklama: 'çerçeveler' });
  const durumlar = await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => ({
    gozlem: window.__mrvGozlem === true, okuyucu: '__MRV_UYAP_ACTIVE__' in window, konsol: typeof window.MvGozlem,
  }))));
  assert.deepEqual(durumlar, Array(4).fill({ gozlem: true, okuyucu: false, konsol: 'object' }));
  assert.deepEqual(await herCercevede(ortam.page, () => window.__MRV_UYAP_ACTIVE__ === true), [true, false, false, false]);
  // Each frame's observer records its own start, but only the top frame's reader relays what arrives on its
  // document: a copy in every frame would multiply the relay's bounds by the frames, and a frame's copy is
  // no better guarded than the top one's.
  const [ust, ...altlar] = ortam.page.frames();
  await Promise.all(altlar.map((f) => f.evaluate(() => window.MvGozlem.bosalt())));
  await ust.evaluate(() => window.MvGozlem.bosalt());
  await until(() => gozlemKayitlari(ortam.core).some((k) => k.kanal === 'baslangic' && k.sayfa === ortam.portal.url('/frames.html')),
    { aciklama: 'üst çerçevenin başlangıç kaydı' });
  const partiler = await herCercevede(ortam.page, () => (window.__mrvGonderilen || []).filter((a) => a.endsWith('/uyap/gozlem/kayit')).length);
  assert.ok(partiler[0] > 0);
  assert.deepEqual(partiler.slice(1), [0, 0, 0]);
  // (The new tab's first, empty page is a top frame too.)
  const sayfalar = new Set(gozlemKayitlari(ortam.core).map((k) => k.sayfa).filter((a) => a !== 'about:blank'));
  assert.deepEqual(sayfalar, new Set([ortam.portal.url('/frames.html')]));
  assert.deepEqual(hatalar, []);
});
