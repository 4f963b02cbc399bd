'use strict';
// A sync of a 5000-row grid at page size "all", along the route the shell uses: the reader's calls to the
// core go as messages to the message handler of its world, here the test harness's stand-in for the shell's
// (tests/reader/helpers/relay.js: DevTools binding → Node → HTTP to the stand-in core). Reports
//  (a) button → rows at the core against the floor: the grid's own load + the same body's trip to the core
//      through the stand-in, measured alone (goal ≤ 1.25 ×);
//  (b) that trip against a plain client posting the same bytes to the core (Node's http; goal ≤ 1.5 ×);
// then the drawing path's own costs. Prints figures; asserts nothing.
//   node bench/reader/izgara-5000.js
const http = require('node:http');
const { kur, ozet, ortanca, olcumde, YOL_NOTU } = require('./ortak.js');
const { TOKEN_HEADER } = require('../../tests/reader/helpers/relay.js');

const SATIR = 5000;
const TEKRAR = 7;
const TEMEL_TEKRAR = 3;
const SENKRON_TEKRAR = 5;
const HEDEF_MS = 5000;
const GOVDE_TEKRAR = 7;
const TOPLAM_HEDEFI = 1.25;
const YOL_HEDEFI = 1.5;

// A plain client: posts the body with the token to the core on a kept-alive connection of its own;
// resolves when the answer has been read.
function duzGonder(baglanti, port, token, metin) {
  return new Promise((resolve, reject) => {
    const istek = http.request({
      host: '127.0.0.1', port, path: '/uyap/veri', method: 'POST', agent: baglanti,
      headers: { [TOKEN_HEADER]: token, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(metin) },
    }, (cevap) => { cevap.resume(); cevap.on('end', resolve); });
    istek.on('error', reject);
    istek.end(metin);
  });
}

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
    const temelSure = ortanca(yuklemeler);
    console.log(YOL_NOTU);
    console.log(`ızgaranın kendi yüklemesi, çizimsiz (sayfa boyutu "Tümü"): ${ozet(yuklemeler)}`);

    // 1. The whole sync through the toolbar button, as the lawyer would press it: page size raised to
    //    "all", the rows taken from the grid's data as soon as it has loaded them, checked and sent; then
    //    the grid draws, and the other kinds are read. Page-world listeners take the times of the steps on
    //    the page's clock; the arrival at the core is on the wall clock of both. Run SENKRON_TEKRAR times,
    //    each in a fresh page; the first also waits for the job's report.
    let sonGovde = null;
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
      sonGovde = veri.govde;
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
    console.log(`düğmeden satırların çekirdeğe varışına: ${ozet(adimlar.toplam)} (hedef ≤ ${HEDEF_MS} ms)`);
    if (adimlar.istek.length) {
      console.log(`  sayfa boyutunu "Tümü" yapma (düğme → istek): ${ozet(adimlar.istek)}`);
      console.log(`  ızgaranın yüklemesi: ${ozet(adimlar.yukleme)}`);
      console.log(`  devir (sayfa parçası okur, JSON): ${ozet(adimlar.devir)}`);
      console.log(`  okuyucunun denetimi ve gönderimin başlaması: ${ozet(adimlar.denetim)}`);
      console.log(`  çekirdeğe gönderim: ${ozet(adimlar.gonderim)}`);
      console.log(`    isteğin çekirdeğe varışı (iletinin işleyiciye geçişi dahil): ${ozet(adimlar.varis)}`);
      console.log(`    gövdenin aktarımı ve çekirdeğin çözmesi: ${ozet(adimlar.govde)}`);
    }

    // 2. The same body's trip to the core alone, from a page without the grid: the body text the core got in
    //    step 1 (Node writes the same JSON text as the page), handed by the reader's own `agent` to the
    //    handler of its world, from the call to the body parsed at the core; then the same bytes posted by a
    //    plain client, to the body parsed at the core. One warm-up round each, not counted.
    const metin = JSON.stringify(sonGovde);
    const yol = { agent: [], duz: [] };
    const g = await sayfa({ olcum: true });
    await g.page.goto(portal.url('/plain-liste.html'));
    await g.page.waitForSelector('#mrv-uyap-btn');
    const baglanti = new http.Agent({ keepAlive: true });
    for (let i = 0; i <= GOVDE_TEKRAR; i++) {
      let basla = core.kayitlar.length;
      const saat = await olcumde(g.page, (m) => {
        const t = Date.now();
        window.__olcum.agent('/uyap/veri', { method: 'POST', body: m });
        return t;
      }, metin);
      const k = await core.bekle((x) => core.kayitlar.indexOf(x) >= basla && x.yol === '/uyap/veri', { sure: 60000 });
      basla = core.kayitlar.length;
      const t = Date.now();
      await duzGonder(baglanti, core.port, core.durum.token, metin);
      const d = await core.bekle((x) => core.kayitlar.indexOf(x) >= basla && x.yol === '/uyap/veri', { sure: 60000 });
      if (i === 0) continue;
      yol.agent.push(k.zaman - saat);
      yol.duz.push(d.zaman - t);
    }
    baglanti.destroy();
    await g.context.close();
    const yolSure = ortanca(yol.agent);
    const duzSure = ortanca(yol.duz);
    const taban = temelSure + yolSure;
    const toplamSure = ortanca(adimlar.toplam);
    console.log(`gövdenin çekirdeğe yolu tek başına, işleyiciden (${(Buffer.byteLength(metin) / 1024).toFixed(0)} KiB, ` +
      `ızgarasız): ${ozet(yol.agent)}`);
    console.log(`aynı baytlar düz bir istemciyle (Node http): ${ozet(yol.duz)}`);
    console.log(`(a) düğme → satırlar çekirdekte ${toplamSure.toFixed(0)} ms / (ızgaranın yüklemesi ${temelSure.toFixed(0)} ms + ` +
      `yol ${yolSure.toFixed(0)} ms = ${taban.toFixed(0)} ms) = ${(toplamSure / taban).toFixed(2)} × (hedef ≤ ${TOPLAM_HEDEFI} ×)`);
    console.log(`(b) yol ${yolSure.toFixed(0)} ms / düz istemci ${duzSure.toFixed(0)} ms = ` +
      `${(yolSure / duzSure).toFixed(2)} × (hedef ≤ ${YOL_HEDEFI} ×)`);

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
    const olcumler = await olcumde(olcum.page, (tekrar) => {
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
