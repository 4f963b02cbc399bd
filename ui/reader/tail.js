  // ---------------------------------------------------------------------------------------------------
  // Start-up order.

  var MOD_ARALIGI = 60000;
  var YOKLAMA_ARALIGI = 3000;
  var DUYURU_ARALIGI = 1500;
  var DUYURU_DENEME = 8;

  _kancaKur();
  gozlemAktar();
  izgaraVerisiDinle();
  modTazele();
  setInterval(modTazele, MOD_ARALIGI);
  if (!calismaliMi()) return;

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', cubukKur);
  else cubukKur();

  (function duyuruDene(kalan) {
    if (duyuruKapat() > 0 || kalan <= 1) return;
    setTimeout(function () { duyuruDene(kalan - 1); }, DUYURU_ARALIGI);
  })(DUYURU_DENEME);

  seciciYukle();

  setInterval(function () {
    cubukKur();
    yokla();
  }, YOKLAMA_ARALIGI);

})();
