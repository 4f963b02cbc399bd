'use strict';
// Reading and converting a 5000-row grid at page size "all". Prints figures; asserts nothing.
//   node bench/reader/izgara-5000.js
const { kur, ozet } = require('./ortak.js');

const SATIR = 5000;
const TEKRAR = 7;

(async () => {
  const { portal, core, sayfa, kapat } = await kur();
  try {
    // 1. The whole sync through the toolbar button, as the lawyer would press it: page size raised to
    //    "all", the grid redrawn, four kinds read, rows sent to the core.
    const { context, page } = await sayfa();
    await page.goto(portal.url(`/dx-portal.html?n=${SATIR}`));
    await page.waitForSelector('.dx-data-row');
    const t0 = Date.now();
    // Pressed from a timer of the page, so the driver does not wait on the busy page for the click itself.
    await page.evaluate(() => { setTimeout(() => document.getElementById('mrv-uyap-btn').click(), 0); });
    const veri = await core.bekle((k) => k.yol === '/uyap/veri' && k.govde.kind === 'dosyalar', { sure: 120000 });
    const t1 = Date.now();
    await core.bekle((k) => k.yol === '/uyap/is-sonuc', { sure: 120000 });
    const t2 = Date.now();
    console.log(`ızgara: ${SATIR} kayıt, okunan ${veri.govde.items.length}, toplam ${veri.govde.sayfalama.toplam}`);
    console.log(`düğmeden dosyalar yüklemesine (sayfa boyutu "Tümü" + yeniden çizim + okuma): ${t1 - t0} ms`);
    console.log(`düğmeden iş raporuna (dört tür): ${t2 - t0} ms`);
    console.log(`gönderilen gövde: ${(JSON.stringify(veri.govde).length / 1024).toFixed(0)} KiB`);
    await context.close();

    // 2. Reading and converting alone, on the grid already drawn at "all", through a measuring copy.
    const olcum = await sayfa({ olcum: true });
    await olcum.page.goto(portal.url(`/dx-portal.html?n=${SATIR}`));
    await olcum.page.waitForSelector('.dx-data-row');
    const cizim = await olcum.page.evaluate(() => new Promise((bitti) => {
      const t = performance.now();
      const izgara = window.portal.izgara();
      izgara.on('contentReady', function hazir() {
        izgara.off('contentReady', hazir);
        bitti(performance.now() - t);
      });
      izgara.pageSize(0);
    }));
    console.log(`ızgaranın kendi çizimi, "Tümü" (${SATIR} satır): ${cizim.toFixed(0)} ms`);
    const olcumler = await olcum.page.evaluate((tekrar) => {
      const o = window.__olcum;
      const sonuc = { secim: [], cevirme: [], extract: [], satir: 0 };
      for (let i = 0; i < tekrar; i++) {
        let t = performance.now();
        const tablo = o.pickDataTable(document, o.TUR_KURALI.dosyalar.gerekli, o.TUR_KURALI.dosyalar.yasak, true);
        sonuc.secim.push(performance.now() - t);
        t = performance.now();
        sonuc.satir = o.tableToObjects(tablo).length;
        sonuc.cevirme.push(performance.now() - t);
        t = performance.now();
        o.extract('dosyalar');
        sonuc.extract.push(performance.now() - t);
      }
      return sonuc;
    }, TEKRAR);
    console.log(`tablo seçimi (pickDataTable): ${ozet(olcumler.secim)}`);
    console.log(`satırlara çevirme (tableToObjects, ${olcumler.satir} satır): ${ozet(olcumler.cevirme)}`);
    console.log(`bir türün okunması (extract, pencere araması dahil): ${ozet(olcumler.extract)}`);
    await olcum.context.close();
  } finally {
    await kapat();
  }
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
