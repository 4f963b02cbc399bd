'use strict';
// Deep scan of 100 cases on the grid fixture with pop-ups that open and close at once. Prints the reader's
// own time per case: the scan's wall time less the time it spent waiting (its paced waits, which is where
// the portal draws) and waiting for the core's answers. Asserts nothing.
//   node bench/reader/derin-tarama.js
const { kur } = require('./ortak.js');
const { READER, startupScript } = require('../../tests/reader/helpers/reader.js');

const DOSYA = 100;
const BEKLE_BASI = '  function bekle(ms) {\n';
const AGENT_BASI = '  function agent(yol, secenek) {\n';
const TIK_BASI = '  function gercekTikla(el) {\n';

// A copy of the reader whose waits and core calls add up their own time; otherwise the shipped script.
function sayacliKopya() {
  if (![BEKLE_BASI, AGENT_BASI, TIK_BASI].every((s) => READER.includes(s))) throw new Error('okuyucuda bekle/agent/gercekTikla bulunamadı');
  return READER
    .replace(BEKLE_BASI, '  function bekle(ms) {\n    var __t = performance.now();\n' +
      '    return _bekle0(ms).then(function () { window.__sayac.bekleme += performance.now() - __t; });\n  }\n' +
      '  function _bekle0(ms) {\n')
    .replace(AGENT_BASI, '  function agent(yol, secenek) {\n    var __t = performance.now();\n' +
      '    var __s = _agent0(yol, secenek);\n' +
      '    __s.then(function () { window.__sayac.ajan += performance.now() - __t; }, function () { window.__sayac.ajan += performance.now() - __t; });\n' +
      '    return __s;\n  }\n  function _agent0(yol, secenek) {\n')
    // The portal's widgets answer a click inside its dispatch (opening the window, drawing a tab's grid):
    // that is the portal's time, counted apart.
    .replace(TIK_BASI, '  function gercekTikla(el) {\n    var __t = performance.now();\n' +
      '    try { return _gercekTikla0(el); } finally { window.__sayac.tik += performance.now() - __t; }\n  }\n' +
      '  function _gercekTikla0(el) {\n')
    .replace("  'use strict';\n", "  'use strict';\n  window.__sayac = { bekleme: 0, ajan: 0, tik: 0 };\n");
}

(async () => {
  const { portal, core, kapat } = await kur();
  const { launchBrowser } = require('../../tests/browser/chromium.js');
  const browser = await launchBrowser();
  try {
    core.durum.mod = 'cekim';
    const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
    await context.addInitScript({ content: startupScript(core.port, core.durum.token, process.env.SAYACSIZ ? READER : sayacliKopya()) });
    const page = await context.newPage();
    await page.goto(portal.url(`/dx-liste.html?n=${DOSYA}&anim=${process.env.ANIM || 0}`), { timeout: 120000 });
    await page.waitForSelector('.dx-data-row');
    await page.waitForFunction(() => !!document.getElementById('mrv-uyap-btn'));
    core.durum.komutlar.push({ derin: { limit: DOSYA, bekleme: 600, turler: ['taraflar'] } });
    const komut = await core.bekle((k) => k.yol === '/uyap/komut' && k.method === 'GET', { sure: 20000 });
    const t0 = komut.zaman;
    const rapor = await core.bekle((k) => k.yol === '/uyap/is-sonuc' && k.govde.tur === 'derin', { sure: 30 * 60000 });
    const duvar = rapor.zaman - t0;
    const sayac = await page.evaluate(() => window.__sayac);
    const sonuc = rapor.govde.sonuc;
    if (!sonuc.ok) throw new Error('tarama başarısız: ' + JSON.stringify(sonuc));
    const kendi = duvar - sayac.bekleme - sayac.ajan - sayac.tik;
    console.log(`derin tarama: ${sonuc.dosya} dosya, ${sonuc.toplam.taraflar} taraf satırı, ${sonuc.hatalar.length} uyarı`);
    console.log(`duvar süresi ${(duvar / 1000).toFixed(1)} s; beklemeler ${(sayac.bekleme / 1000).toFixed(1)} s; ` +
      `çekirdek çağrıları ${(sayac.ajan / 1000).toFixed(1)} s (iç içe sayılabilir); ` +
      `tıklamalara portalın yanıtı ${(sayac.tik / 1000).toFixed(1)} s`);
    console.log(`okuyucunun kendi süresi: dosya başına ${(Math.max(0, kendi) / Math.max(1, sonuc.dosya)).toFixed(1)} ms ` +
      '(hedef en çok 50 ms; beklemeler, çekirdek çağrıları ve tıklamalara portalın yanıtı hariç)');
    await context.close();
  } finally {
    await browser.close();
    await kapat();
  }
})().catch((e) => { console.error(e); process.exit(1); });
