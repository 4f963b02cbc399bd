'use strict';
// What the deep-scan test files share: moving a stopped page clock until a condition holds, and the last
// deep-scan report the core received.

// Moves page time on until the test holds, in steps the widgets' timers can follow.
async function suret(page, kosul, { adim = 1000, azami = 400000, aciklama = 'koşul' } = {}) {
  for (let gecen = 0; gecen <= azami; gecen += adim) {
    const v = await kosul();
    if (v) return v;
    await page.clock.runFor(adim);
  }
  throw new Error(`Sayfa zamanı ${azami} ms ilerledi, beklenen olmadı: ${aciklama}`);
}

function sonDerinRaporu(core) {
  const r = core.isSonuclari('derin');
  return r.length ? r[r.length - 1].govde.sonuc : null;
}

module.exports = { suret, sonDerinRaporu };
