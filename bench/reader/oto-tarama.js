'use strict';
// Automatic scan of the case-query screen, 4 types × 10 units, with instant answers from the portal: the
// reader's own time per combination, measured by the browser's sampling profiler over the reader's script
// alone. The paced waits and the wait floors pass on the page's stopped clock, moved ahead by this script,
// so they cost no real time and are not in the figure. Prints figures; asserts nothing.
//   node bench/reader/oto-tarama.js
const { kur, YOL_NOTU } = require('./ortak.js');
const { READER } = require('../../tests/reader/helpers/reader.js');

const TUR = 4;
const BIRIM = 10;
const BETIK_ADI = 'mrv-okuyucu.js';
const SAAT_ADIMI = 1000;

(async () => {
  const { portal, core, sayfa, kapat } = await kur();
  core.durum.mod = 'cekim';
  try {
    // A stopped page clock, which the reader's world follows through the tests' clock bridge; the reader
    // named, so the profiler can tell its own frames from the portal's (and from the bridge's).
    const { context, page } = await sayfa({ clock: 'durur', betik: `${READER}\n//# sourceURL=${BETIK_ADI}\n` });
    await page.goto(portal.url(`/dx-sorgu.html?tur=${TUR}&birim=${BIRIM}&ekran=acik&yanit=0&hepsiDolu=1`),
      { waitUntil: 'domcontentloaded', timeout: 120000 });
    await page.waitForSelector('#mrv-uyap-btn');
    await page.waitForSelector('#turKutusu .dx-texteditor-input');

    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Performance.enable');
    const once = await cdp.send('Performance.getMetrics');
    await cdp.send('Profiler.start');
    core.durum.komutlar.push({ oto_tarama: { turSiniri: TUR, birimSiniri: BIRIM } });
    const t0 = Date.now();
    let rapor = null;
    for (let adim = 0; adim < 20000 && !rapor; adim++) {
      await page.clock.runFor(SAAT_ADIMI);
      const r = core.isSonuclari('oto_tarama');
      if (r.length) rapor = r[0].govde.sonuc;
    }
    const gercek = Date.now() - t0;
    const { profile } = await cdp.send('Profiler.stop');
    const sonra = await cdp.send('Performance.getMetrics');
    if (!rapor) throw new Error('tarama raporu gelmedi');

    const okuyucuDugumu = new Set(profile.nodes.filter((n) => n.callFrame.url.endsWith(BETIK_ADI)).map((n) => n.id));
    let okuyucuUs = 0;
    profile.samples.forEach((id, i) => { if (okuyucuDugumu.has(id)) okuyucuUs += profile.timeDeltas[i]; });
    const olcu = (m, ad) => m.metrics.find((x) => x.name === ad).value;
    const betikMs = (olcu(sonra, 'ScriptDuration') - olcu(once, 'ScriptDuration')) * 1000;
    const kombinasyon = rapor.kombinasyon;

    console.log(`otomatik tarama: ${TUR} tür × ${BIRIM} birim, ${kombinasyon} sorgu, ${rapor.okunan} dosya okundu, ` +
      `${rapor.hatalar.length} uyarı`);
    console.log(`okuyucunun kendi süresi: toplam ${(okuyucuUs / 1000).toFixed(0)} ms, ` +
      `sorgu başına ${(okuyucuUs / 1000 / kombinasyon).toFixed(1)} ms (hedef en çok 30 ms)`);
    console.log(`sayfanın bütün betik süresi (portalın ızgarası ve seçim kutuları dahil): sorgu başına ` +
      `${(betikMs / kombinasyon).toFixed(1)} ms`);
    console.log(`(${YOL_NOTU})`);
    console.log(`gerçek süre (saat ileri alınarak, bekleme tabanları hariç): ${(gercek / 1000).toFixed(1)} s`);
    await context.close();
  } finally {
    await kapat();
  }
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
