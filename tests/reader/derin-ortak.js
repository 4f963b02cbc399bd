'use strict';
const { yanitlardanSonraIlerle } = require('./helpers/reader.js');
// What the deep-scan test files share: moving a stopped page clock until a condition holds, and the last
// deep-scan report the core received.

// Moves page time on until the test holds, in steps the widgets' timers can follow. With `yolda` (the count
// of yoldakiIstekler) each step waits for the page's requests on their way, so that an answer is never
// overtaken by page time on a slow machine.
async function suret(page, kosul, { adim = 1000, azami = 400000, aciklama = 'koşul', yolda = null } = {}) {
  for (let gecen = 0; gecen <= azami; gecen += adim) {
    const v = await kosul();
    if (v) return v;
    if (yolda) await yanitlardanSonraIlerle(page, yolda, adim);
    else await page.clock.runFor(adim);
  }
  throw new Error(`Sayfa zamanı ${azami} ms ilerledi, beklenen olmadı: ${aciklama}`);
}

function sonDerinRaporu(core) {
  const r = core.isSonuclari('derin');
  return r.length ? r[r.length - 1].govde.sonuc : null;
}

module.exports = { suret, sonDerinRaporu };
