  // -----------------------------------------------------------------------------------------------------
  // Masking: what a record may carry of a value.

  var GIZLI_AD = /(pin|password|passwd|sifre|şifre|parola|secret|token|jwt|auth)/i;
  var GIZLI = '<GIZLI>';
  var DOSYA = '<DOSYA>';
  var OZET_SINIRI = 4000;
  var B64_ESIGI = 100;
  var UZUN_ESIGI = 200;
  var B64_KARAKTER = /^[A-Za-z0-9+\/=_-]+$/;
  // A run of 10 or 11 digits with no digit on either side: a national identity or a telephone number, also
  // when glued to letters ("TC12345678901").
  var NUMARA = /(^|\D)(\d{10,11})(?!\d)/g;
  var DERINLIK_SINIRI = 6;
  var LISTE_SINIRI = 20;
  var FORM_BASI = /^[A-Za-z0-9_.%-]+=/;

  function _numaralariGizle(metin) {
    return metin.replace(NUMARA, function (tum, once) { return once + '<NO>'; });
  }

  // A long value is reported by its length alone. `tamBoy` is the length of the whole value when only its
  // head was kept (a body is summarised from its first 4000 characters).
  function kisalt(deger, tamBoy) {
    if (deger === undefined || deger === null) return deger;
    var metin = String(deger);
    var boy = typeof tamBoy === 'number' && tamBoy > metin.length ? tamBoy : metin.length;
    if (boy > B64_ESIGI && B64_KARAKTER.test(metin.replace(/\s+/g, ''))) return '<B64:' + boy + '>';
    if (boy > UZUN_ESIGI) return '<UZUN:' + boy + '>';
    return _numaralariGizle(metin);
  }

  function _gizliMi(ad) {
    return GIZLI_AD.test(String(ad));
  }

  // Raw bytes are never copied, not even a few: a signature is bytes too.
  function _ikiliMi(deger) {
    try {
      if (typeof ArrayBuffer !== 'undefined' && (deger instanceof ArrayBuffer || ArrayBuffer.isView(deger))) return true;
      if (typeof Blob !== 'undefined' && deger instanceof Blob) return true;
    } catch (e) { /* not binary */ }
    return false;
  }

  function _ikiliBoyu(deger) {
    try {
      if (typeof Blob !== 'undefined' && deger instanceof Blob) return deger.size;
      return deger.byteLength;
    } catch (e) {
      return 0;
    }
  }

  function maskeliKopya(deger, derinlik) {
    derinlik = derinlik || 0;
    if (derinlik > DERINLIK_SINIRI) return '<DERIN>';
    if (typeof deger === 'string') return kisalt(deger);
    // A number can be an identity number too, written without quotes.
    if (typeof deger === 'number') return _numaralariGizle(String(deger)) === String(deger) ? deger : '<NO>';
    if (deger === null || typeof deger !== 'object') return deger;
    if (_ikiliMi(deger)) return '<IKILI:' + _ikiliBoyu(deger) + '>';
    if (Array.isArray(deger)) {
      return deger.slice(0, LISTE_SINIRI).map(function (o) { return maskeliKopya(o, derinlik + 1); });
    }
    var kopya = {};
    Object.keys(deger).forEach(function (ad) {
      // Names are masked too: a name can be a number or a whole certificate.
      kopya[kisalt(ad)] = _gizliMi(ad) ? GIZLI : maskeliKopya(deger[ad], derinlik + 1);
    });
    return kopya;
  }

  function _coz(parca) {
    return decodeURIComponent(parca.replace(/\+/g, ' '));
  }

  function _formuOzetle(metin) {
    var alanlar = {};
    metin.split('&').forEach(function (cift) {
      if (!cift) return;
      var esit = cift.indexOf('=');
      var ad = _coz(esit < 0 ? cift : cift.slice(0, esit));
      var deger = esit < 0 ? '' : _coz(cift.slice(esit + 1));
      alanlar[kisalt(ad)] = _gizliMi(ad) ? GIZLI : kisalt(deger);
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
    if (FORM_BASI.test(bas)) return { tip: 'form', veri: _formuOzetle(bas) };
    return { tip: 'metin', veri: kisalt(bas, metin.length) };
  }

  function _formDataOzetle(fd) {
    var alanlar = {};
    fd.forEach(function (deger, ad) {
      var dosyaMi = typeof Blob !== 'undefined' && deger instanceof Blob;
      alanlar[kisalt(ad)] = _gizliMi(ad) ? GIZLI : dosyaMi ? DOSYA : kisalt(deger);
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

  // An address as a record may carry it: secret-named query and fragment fields hidden, the others
  // shortened, then the whole shortened.
  function adresOzeti(adres) {
    if (adres === undefined || adres === null) return adres;
    var metin = String(adres);
    try {
      var m = /^([^?#]*)(\?[^#]*)?(#.*)?$/.exec(metin);
      var parca = function (kisim, isaret) {
        if (!kisim) return '';
        var icerik = kisim.slice(1);
        if (isaret === '#' && icerik.indexOf('=') < 0) return kisim.length > 1 ? '#' + kisalt(icerik) : kisim;
        return isaret + icerik.split('&').map(function (cift) {
          var esit = cift.indexOf('=');
          if (esit < 0) return kisalt(cift);
          var ad = cift.slice(0, esit);
          var adCozuk = ad;
          try { adCozuk = _coz(ad); } catch (e) { /* the raw name */ }
          return kisalt(ad) + '=' + (_gizliMi(adCozuk) ? GIZLI : kisalt(cift.slice(esit + 1)));
        }).join('&');
      };
      metin = m[1] + parca(m[2], '?') + parca(m[3], '#');
    } catch (e) {
      return kisalt(metin);
    }
    return kisalt(metin);
  }

