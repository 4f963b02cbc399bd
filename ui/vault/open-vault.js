'use strict';
/* ===== Open vault: lock, strict binding status and card binding ============================== */

function sikiDurumYaz() {}
function baglaTeklifDenetle() {}

/* ----- Attachment ----- */
sayfaKancasi('saglik', function () {
  if (_ekranda('opened')) return sikiDurumYaz();
});
sayfaKancasi('ekran', function (yeni, onceki) {
  // The bind offer is evaluated once per opening; "Daha sonra" lasts until the next one.
  if (yeni !== 'opened' || onceki === 'opened') return;
  window._baglaErtelendi = false;
  _metin($('baglaSonuc'), '');
  return baglaTeklifDenetle();
});
