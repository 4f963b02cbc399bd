'use strict';
// A sync of a 5000-row grid at page size "all": button to rows at the core against the grid's own load time,
// then the drawing path's own costs. Prints figures; asserts nothing.
//   node bench/reader/izgara-5000.js
const { kur, ozet } = require('./ortak.js');

const SATIR = 5000;
const TEKRAR = 7;
const TEMEL_TEKRAR = 3;
const SENKRON_TEKRAR = 5;
const HEDEF_MS = 5000;
const GOVDE_TEKRAR = 5;

(async () => {
  const { portal, core, sayfa, kapat } = await kur();
  try {
    // 0. The baseline: the grid's own time to load all rows for the page size "all", without drawing them
    //    (from the page-size change to its data source having loaded; the drawing that follows is cut off).
    const yuklemeler = [];
    for (let i = 0; i < TEMEL_TEKRAR; i++) {
      const temel = await sayfa();
      await temel.page.goto(portal.url(`/dx-portal.html?n=${SATIR}`));
      await temel.page.waitForSelector('.dx-data-row');
      yuklemeler.push(await temel.page.evaluate(() => new Promise((bitti) => {
        const izgara = window.portal.izgara();
        const kaynak = izgara.getDataSource();
        let t = 0;
        kaynak.on('loadingChanged', (yukleniyor) => { if (!yukleniyor && t) { bitti(performance.now() - t); t = 0; } });
        setTimeout(() => { t = performance.now(); izgara.pageSize(0); }, 0);
      })));
      await temel.context.close();
    }
    const temelSure = [...yuklemeler].sort((a, b) => a - b)[Math.floor(yuklemeler.length / 2)];
    console.log(`ızgaranın kendi yüklemesi, çizimsiz (sayfa boyutu "Tümü"): ${ozet(yuklemeler)}`);

    // 1. The whole sync through the toolbar button, as the lawyer would press it: page size raised to
    //    "all", the rows taken from the grid's data as soon as it has loaded them, checked and sent; then
    //    the grid draws, and the other kinds are read. Page-world listeners take the times of the steps on
    //    the page's clock; the arrival at the core is on the wall clock of both. Run SENKRON_TEKRAR times,
    //    each in a fresh page; the first also waits for the job's report.
    let sonSatirlar = [];
    const adimlar = { toplam: [], istek: [], yukleme: [], devir: [], denetim: [], gonderim: [], varis: [], govde: [] };
    for (let tur = 0; tur < SENKRON_TEKRAR; tur++) {
      const { context, page } = await sayfa();
      await page.goto(portal.url(`/dx-portal.html?n=${SATIR}`));
      await page.waitForSelector('.dx-data-row');
      // The reader starts a sync only on a trusted click: the driver presses the button; the page notes when.
      await page.evaluate(() => {
        const iz = {};
        window.__iz = iz;
        window.portal.izgara().getDataSource().on('loadingChanged', (y) => { if (!y && !iz.yuklendi) iz.yuklendi = performance.now(); });
        window.addEventListener('mrv-izgara-iste', () => { iz.istek = performance.now(); }, true);
        window.addEventListener('mrv-izgara-veri', () => { iz.cevap = performance.now(); }, true);
        // Added after the reader's own listener on the document, so it runs once the reader is done.
        document.addEventListener('mrv-izgara-veri', () => { iz.okuyucu = performance.now(); });
        window.addEventListener('click', (e) => {
          if (e.target.id === 'mrv-uyap-btn' && !iz.dugme) { iz.dugme = performance.now(); iz.dugmeSaat = Date.now(); }
        }, true);
      });
      const basla = core.kayitlar.length;
      await page.click('#mrv-uyap-btn', { noWaitAfter: true });
      const buTur = (k) => core.kayitlar.indexOf(k) >= basla;
      const veri = await core.bekle((k) => buTur(k) && k.yol === '/uyap/veri' && k.govde.kind === 'dosyalar', { sure: 180000 });
      sonSatirlar = veri.govde.items;
      const iz = await page.evaluate(() => window.__iz);
      const toplam = veri.zaman - iz.dugmeSaat;
      adimlar.toplam.push(toplam);
      if (iz.istek && iz.cevap) {
        adimlar.istek.push(iz.istek - iz.dugme);
        adimlar.yukleme.push(iz.yuklendi - iz.istek);
        adimlar.devir.push(iz.cevap - iz.yuklendi);
        adimlar.denetim.push(iz.okuyucu - iz.cevap);
        adimlar.gonderim.push(toplam - (iz.okuyucu - iz.dugme));
        adimlar.varis.push(veri.gelis - iz.dugmeSaat - (iz.okuyucu - iz.dugme));
        adimlar.govde.push(veri.zaman - veri.gelis);
      }
      if (tur === 0) {
        const is = await core.bekle((k) => buTur(k) && k.yol === '/uyap/is-sonuc', { sure: 180000 });
        const kaynak = is.govde.sonuc.turler.find((t) => t.kind === 'dosyalar').kaynak;
        console.log(`ızgara: ${SATIR} kayıt, okunan ${veri.govde.items.length}, toplam ${veri.govde.sayfalama.toplam}, kaynak ${kaynak}`);
        console.log(`düğmeden iş raporuna (ızgaranın çizimi ve dört tür dahil): ${is.zaman - iz.dugmeSaat} ms`);
        console.log(`gönderilen gövde: ${(JSON.stringify(veri.govde).length / 1024).toFixed(0)} KiB`);
      }
      await context.close();
    }
    console.log(`düğmeden satırların çekirdeğe varışına: ${ozet(adimlar.toplam)} ` +
      `(hedef ≤ ${HEDEF_MS} ms ve ≤ 2 × ${temelSure.toFixed(0)} ms = ${(2 * temelSure).toFixed(0)} ms)`);
    if (adimlar.istek.length) {
      console.log(`  sayfa boyutunu "Tümü" yapma (düğme → istek): ${ozet(adimlar.istek)}`);
      console.log(`  ızgaranın yüklemesi: ${ozet(adimlar.yukleme)}`);
      console.log(`  devir (sayfa parçası okur, JSON): ${ozet(adimlar.devir)}`);
      console.log(`  okuyucunun denetimi ve gönderimin başlaması: ${ozet(adimlar.denetim)}`);
      console.log(`  çekirdeğe gönderim: ${ozet(adimlar.gonderim)}`);
      console.log(`    isteğin çekirdeğe varışı (ön izin sorusu dahil): ${ozet(adimlar.varis)}`);
      console.log(`    gövdenin aktarımı ve çekirdeğin çözmesi: ${ozet(adimlar.govde)}`);
    }

    // 2. The rows' call to the core alone, from the same rows: the floor under the sync's hand-over, whatever
    //    the grid does. The body's JSON text and its bytes are timed on the page; the whole call from the
    //    reader's send to the body parsed at the core.
    const govde = { json: [], bayt: [], cagri: [] };
    for (let i = 0; i < GOVDE_TEKRAR; i++) {
      const g = await sayfa({ olcum: true });
      await g.page.goto(portal.url('/plain-liste.html'));
      const basla = core.kayitlar.length;
      const sayfada = await g.page.evaluate((satirlar) => {
        const t0 = performance.now();
        const metin = JSON.stringify({ kind: 'dosyalar', items: satirlar });
        const t1 = performance.now();
        new Blob([metin]);
        const sonuc = { json: t1 - t0, bayt: performance.now() - t1, saat: Date.now() };
        window.__olcum.turuGonder('dosyalar', satirlar, { toplam: satirlar.length, eksik: 0, tam: true }, '', 'olcum');
        return sonuc;
      }, sonSatirlar);
      const k = await core.bekle((x) => core.kayitlar.indexOf(x) >= basla && x.yol === '/uyap/veri', { sure: 60000 });
      govde.json.push(sayfada.json);
      govde.bayt.push(sayfada.bayt);
      govde.cagri.push(k.zaman - sayfada.saat);
      await g.context.close();
    }
    console.log(`satırların çekirdeğe çağrısı tek başına (${SATIR} satır, ızgarasız): ${ozet(govde.cagri)}`);
    console.log(`  gövdenin JSON metni: ${ozet(govde.json)}`);
    console.log(`  metnin UTF-8 baytları (Blob): ${ozet(govde.bayt)}`);

    // 3. Reading and converting alone, on the grid already drawn at "all", through a measuring copy.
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
