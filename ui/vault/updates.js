'use strict';
/* ===== Update controls, version line and repair ============================================== */

// Writes the version line `surumSatir` from the last health answer.
function surumYaz() {}

/* ----- Attachment ----- */
sayfaKancasi('saglik', function () {
  return surumYaz();
});
