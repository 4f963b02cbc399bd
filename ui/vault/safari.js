'use strict';
/* ===== Safari connection ===================================================================== */

// Refreshes the Safari strip and card.
function safariKartTazele() {}

/* ----- Attachment ----- */
sayfaKancasi('saglik', function (h) {
  // The endpoint needs the pair header, which the spine has set before the hooks run.
  if (h.yerel_https) return safariKartTazele();
});
