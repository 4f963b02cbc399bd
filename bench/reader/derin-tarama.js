'use strict';
// Deep scan of 100 cases on the grid fixture with pop-ups that open and close at once. Prints the reader's
// own time per case: the job's time, from the moment the command reaches the reader to the moment its
// report is answered, less the time it spent outside its own code — its waits (where the portal draws),
// its calls to the core and the portal's handling of its clicks. Overlapping outside intervals count once.
// Asserts nothing.
//   node bench/reader/derin-tarama.js            (DOSYA=n for another number of cases)
const os = require('node:os');
const { kur, olcumde, YOL_NOTU } = require('./ortak.js');
const { READER, until } = require('../../tests/reader/helpers/reader.js');

const DOSYA = Number(process.env.DOSYA) || 100;
const BEKLE_BASI = '  function bekle(ms) {\n';
const AGENT_BASI = '  function agent(yol, secenek) {\n';
const TIK_BASI = '  function gercekTikla(el, test) {\n';
const IS_BASI = '  function calistirDerin(secenek) {\n';
// The command poll runs beside the job on its own timer: its calls to the core are not the job's waits,
// so the job's own work done meanwhile is not taken out with them.
const YOKLAMA_YOLLARI = ['/uyap/komut', '/uyap/mod'];

// Counters kept by the measuring copy. `disarida` is the number of outside intervals open now; the time
// with at least one open is counted once, so a core call during a wait is not taken out twice.
const SAYAC = `
  window.__sayac = { disarida: 0, acildi: 0, dis: 0, bekleme: 0, ajan: 0, tik: 0, bas: 0, son: 0 };
  function __disAc() { var s = window.__sayac; if (s.disarida++ === 0) s.acildi = performance.now(); return performance.now(); }
  function __disKapa(ad, t) {
    var s = window.__sayac; var simdi = performance.now();
    s[ad] += simdi - t;
    if (--s.disarida === 0) s.dis += simdi - s.acildi;
  }
`;

function yerineKoy(metin, bas, yeni) {
  if (!metin.includes(bas)) throw new Error('okuyucuda bulunamadı: ' + bas.trim());
  return metin.replace(bas, yeni);
}

// A copy of the reader that measures its outside intervals and the job's span; otherwise the shipped script.
function sayacliKopya() {
  let s = READER;
  s = yerineKoy(s, "  'use strict';\n", "  'use strict';\n" + SAYAC);
  s = yerineKoy(s, BEKLE_BASI, '  function bekle(ms) {\n    var __t = __disAc();\n' +
    "    return _bekle0(ms).then(function () { __disKapa('bekleme', __t); });\n  }\n" +
    '  function _bekle0(ms) {\n');
  s = yerineKoy(s, AGENT_BASI, '  function agent(yol, secenek) {\n' +
    `    if (${JSON.stringify(YOKLAMA_YOLLARI)}.indexOf(yol) >= 0) return _agent0(yol, secenek);\n` +
    '    var __t = __disAc();\n    var __s = _agent0(yol, secenek);\n' +
    "    __s.then(function () { __disKapa('ajan', __t); }, function () { __disKapa('ajan', __t); });\n" +
    '    return __s;\n  }\n  function _agent0(yol, secenek) {\n');
  // The portal's widgets answer a click inside its dispatch (opening the window, drawing a tab's grid):
  // that is the portal's time.
  s = yerineKoy(s, TIK_BASI, '  function gercekTikla(el, test) {\n    var __t = __disAc();\n' +
    "    try { return _gercekTikla0(el, test); } finally { __disKapa('tik', __t); }\n  }\n" +
    '  function _gercekTikla0(el, test) {\n');
  s = yerineKoy(s, IS_BASI, '  function calistirDerin(secenek) {\n    window.__sayac.bas = performance.now();\n' +
    '    var __s = _calistirDerin0(secenek);\n' +
    '    __s.then(function () { window.__sayac.son = performance.now(); });\n    return __s;\n  }\n' +
    '  function _calistirDerin0(secenek) {\n');
  return s;
}

function yuk() {
  return os.loadavg().map((y) => y.toFixed(2)).join(' ');
}

(async () => {
  const { portal, core, sayfa, kapat } = await kur();
  try {
    core.durum.mod = 'cekim';
    const { context, page } = await sayfa({ betik: sayacliKopya() });
    await page.goto(portal.url(`/dx-liste.html?n=${DOSYA}&anim=${process.env.ANIM || 0}`), { timeout: 120000 });
    await page.waitForSelector('.dx-data-row');
    await page.waitForFunction(() => !!document.getElementById('mrv-uyap-btn'));
    const yukBasta = yuk();
    core.durum.komutlar.push({ derin: { limit: DOSYA, bekleme: 600, turler: ['taraflar'] } });
    const rapor = await core.bekle((k) => k.yol === '/uyap/is-sonuc' && k.govde.tur === 'derin', { sure: 30 * 60000 });
    await until(() => olcumde(page, () => window.__sayac.son > 0), { aciklama: 'işin sonu' });
    const sayac = await olcumde(page, () => window.__sayac);
    const sonuc = rapor.govde.sonuc;
    if (!sonuc.ok) throw new Error('tarama başarısız: ' + JSON.stringify(sonuc));
    const is = sayac.son - sayac.bas;
    const kendi = is - sayac.dis;
    console.log(`derin tarama: ${sonuc.dosya} dosya, ${sonuc.toplam.taraflar} taraf satırı, ${sonuc.hatalar.length} uyarı`);
    console.log(`işin süresi ${(is / 1000).toFixed(1)} s; dışarıda ${(sayac.dis / 1000).toFixed(1)} s: ` +
      `beklemeler ${(sayac.bekleme / 1000).toFixed(1)} s, çekirdek çağrıları ${(sayac.ajan / 1000).toFixed(1)} s, ` +
      `tıklamalara portalın yanıtı ${(sayac.tik / 1000).toFixed(1)} s`);
    console.log(`okuyucunun kendi süresi: dosya başına ${(kendi / Math.max(1, sonuc.dosya)).toFixed(1)} ms ` +
      '(hedef en çok 50 ms; beklemeler, çekirdek çağrıları ve tıklamalara portalın yanıtı hariç)');
    console.log(`(${YOL_NOTU})`);
    console.log(`makinenin yükü (1, 5, 15 dk): başta ${yukBasta}, sonda ${yuk()}; ${os.cpus().length} çekirdek`);
    await context.close();
  } finally {
    await kapat();
  }
})().catch((e) => { console.error(e); process.exit(1); });
