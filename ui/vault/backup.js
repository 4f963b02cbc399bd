'use strict';
/* ===== Backup, restore and deletion ========================================================== */

// Re-evaluates whether the restore card `geriYukleKart` is shown.
function _geriYukleKartTazele() {}

/* ----- Attachment ----- */
sayfaKancasi('ekran', function () {
  // The restore form is a hand-opened block: it collapses on every screen change.
  _gorunur($('geriYukleBlok'), 'none');
  return _geriYukleKartTazele();
});
