  // -----------------------------------------------------------------------------------------------------
  // Body summaries: what a record may carry of a request's or an answer's body, masked as maske.js masks.

  var DOSYA = '<DOSYA>';
  var OZET_SINIRI = 4000;
  // A form body starts with a field name (brackets and any letters allowed: "user[password]=") and '='.
  var FORM_BASI = /^[^\s=&{}<>"']{1,200}=/;

  function _formuOzetle(metin) {
    var alanlar = {};
    metin.split('&').forEach(function (cift) {
      if (!cift) return;
      var esit = cift.indexOf('=');
      var ad = _cozuk(esit < 0 ? cift : cift.slice(0, esit));
      var deger = esit < 0 ? '' : _cozuk(cift.slice(esit + 1));
      alanlar[_adOzeti(ad)] = _gizliMi(ad) ? GIZLI : _dizgeMaskele(deger, 0);
    });
    return alanlar;
  }

  function _metniOzetle(metin) {
    var bas = metin.slice(0, OZET_SINIRI);
    var belge;
    var cozuldu = false;
    try {
      belge = JSON.parse(bas);
      cozuldu = true;
    } catch (e) { /* not JSON */ }
    if (cozuldu) return { tip: 'json', veri: maskeliKopya(belge) };
    if (FORM_BASI.test(bas) && bas.indexOf('\n') < 0) return { tip: 'form', veri: _formuOzetle(bas) };
    // Any other text (XML, "name: value" lines, multipart bodies …): a long one by its shape, a shorter
    // one copied only when it names no secret; otherwise only its length is kept.
    var sekil = _sekil(bas, metin.length);
    if (sekil) return { tip: 'metin', veri: sekil };
    if (_gizliIcerir(metin)) return { tip: 'metin', veri: GIZLI, boy: metin.length };
    return { tip: 'metin', veri: _numaralariGizle(bas) };
  }

  function _formDataOzetle(fd) {
    var alanlar = {};
    fd.forEach(function (deger, ad) {
      var dosyaMi = typeof Blob !== 'undefined' && deger instanceof Blob;
      alanlar[_adOzeti(ad)] = _gizliMi(ad) ? GIZLI : dosyaMi ? DOSYA : _dizgeMaskele(String(deger), 0);
    });
    return alanlar;
  }

  function govdeyiOzetle(govde) {
    try {
      if (govde === undefined || govde === null) return null;
      if (typeof govde === 'string') return _metniOzetle(govde);
      if (typeof FormData !== 'undefined' && govde instanceof FormData) {
        return { tip: 'formdata', veri: _formDataOzetle(govde) };
      }
      // Form fields in an object: the page sends them as form text.
      if (typeof URLSearchParams !== 'undefined' && govde instanceof URLSearchParams) {
        return { tip: 'form', veri: _formuOzetle(govde.toString()) };
      }
      return { tip: 'nesne', veri: maskeliKopya(govde) };
    } catch (e) {
      return { tip: 'bilinmiyor', veri: null };
    }
  }
