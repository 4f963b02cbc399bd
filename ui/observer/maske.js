  // -----------------------------------------------------------------------------------------------------
  // Masking: what a record may carry of a value. The reader assembles this file too and masks every record
  // again in its own world before it leaves (ui/reader/observer-records.js): here, in the page's world, the
  // built-ins these functions call are the page's, and a page can change them.

  // A name is secret when, folded to plain lower-case letters (Turkish capitals and decomposed letters
  // included: "ŞİFRE", "PİN", "S\u0327ifre"), it holds one of these words anywhere, or one of its words
  // starts or ends like a secret ("passwort", "smsKodu", "apiKey"; not "compass" or "inside").
  var GIZLI_KOK = /(pin|passw|passwd|passcode|passphrase|pwd|sifre|parola|secret|token|jwt|auth|otp|session|sessid|cookie|dogrulama|guvenlikkod|csrf|xsrf|apikey|api_key|credential|signature|imzadeger)/;
  var GIZLI_PARCA = /^(pass|pw)|(sid|kod|kodu|code|key)$/;
  var GIZLI = '<GIZLI>';
  var B64_ESIGI = 100;
  var UZUN_ESIGI = 200;
  var B64_KARAKTER = /^[A-Za-z0-9+\/=_-]+$/;
  // A run of 10 or 11 digits with no digit on either side: a national identity or a telephone number, also
  // when glued to letters ("TC12345678901").
  var NUMARA = /(^|\D)(\d{10,11})(?!\d)/g;
  var DERINLIK_SINIRI = 6;
  var LISTE_SINIRI = 20;

  function _numaralariGizle(metin) {
    return metin.replace(NUMARA, function (tum, once) { return once + '<NO>'; });
  }

  // The shape of a long value, "<B64:n>" or "<UZUN:n>", or null for a value short enough to be read.
  // `tamBoy` is the length of the whole value when only its head was kept (a body is summarised from its
  // first 4000 characters).
  function _sekil(metin, tamBoy) {
    var boy = typeof tamBoy === 'number' && tamBoy > metin.length ? tamBoy : metin.length;
    if (boy > B64_ESIGI && B64_KARAKTER.test(metin.replace(/\s+/g, ''))) return '<B64:' + boy + '>';
    if (boy > UZUN_ESIGI) return '<UZUN:' + boy + '>';
    return null;
  }

  // A long value is reported by its shape and length alone.
  function kisalt(deger, tamBoy) {
    if (deger === undefined || deger === null) return deger;
    var metin = String(deger);
    return _sekil(metin, tamBoy) || _numaralariGizle(metin);
  }

  // Plain lower-case letters: decomposed marks dropped, the Turkish dotless i folded.
  function _sade(metin) {
    var m = String(metin);
    if (typeof m.normalize === 'function') m = m.normalize('NFKD');
    return m.replace(/[\u0300-\u036f]/g, '').toLowerCase().replace(/ı/g, 'i');
  }

  function _gizliMi(ad) {
    var sade = _sade(ad);
    if (GIZLI_KOK.test(sade.replace(/[^a-z_]/g, ''))) return true;
    return sade.split(/[^a-z0-9]+/).some(function (kelime) { return GIZLI_PARCA.test(kelime); });
  }

  function _cozuk(metin) {
    try {
      return decodeURIComponent(String(metin).replace(/\+/g, ' '));
    } catch (e) {
      return String(metin);
    }
  }

  // Text that names a secret anywhere, also percent-encoded: such a text is never copied, since its value
  // can sit beside the name in any syntax ("<pin>1234</pin>", "PIN:1234", "?token%3D…").
  function _gizliIcerir(metin) {
    var m = String(metin);
    return _gizliMi(m) || _gizliMi(_cozuk(m)) || _gizliMi(_cozuk(_cozuk(m)));
  }

  // Text that may name a secret. A long value is judged by its shape before its letters: it keeps nothing
  // but its length anyway, and random Base64 letters spell "pin", "otp", "auth"… somewhere, so a
  // certificate would otherwise lose the length the research needs. Shorter text naming a secret is hidden
  // whole.
  function _metinMaskele(metin) {
    return _sekil(metin) || (_gizliIcerir(metin) ? GIZLI : _numaralariGizle(metin));
  }

  // A string value: a JSON document inside it is masked as one; any other text as above.
  function _dizgeMaskele(metin, derinlik) {
    var bas = metin.replace(/^\s+/, '').charAt(0);
    if (bas === '{' || bas === '[') {
      try {
        return maskeliKopya(JSON.parse(metin), derinlik + 1);
      } catch (e) { /* not JSON */ }
    }
    return _metinMaskele(metin);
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
    if (typeof deger === 'string') return _dizgeMaskele(deger, derinlik);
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
      kopya[_adOzeti(ad)] = _gizliMi(ad) ? GIZLI : maskeliKopya(deger[ad], derinlik + 1);
    });
    return kopya;
  }

  // A field name as a record may carry it. A "name" that holds more than a name ("PIN:1234" in a form
  // without '=') and names a secret is hidden.
  function _adOzeti(ad) {
    var metin = String(ad);
    return _sekil(metin) || (/[^A-Za-z0-9_.\[\]-]/.test(metin) && _gizliIcerir(metin) ? GIZLI : _numaralariGizle(metin));
  }

  // One `name=value` pair of an address: hidden when its name or its (decoded) value names a secret, a
  // redirect target with a token inside included.
  function _ciftOzeti(cift) {
    var esit = cift.indexOf('=');
    if (esit < 0) return _metinMaskele(cift);
    var ad = cift.slice(0, esit);
    var deger = cift.slice(esit + 1);
    return _adOzeti(_cozuk(ad)) + '=' + (_gizliMi(_cozuk(ad)) ? GIZLI : _metinMaskele(deger));
  }

  // An address as a record may carry it: path parameters (";jsessionid=…"), query and fragment fields
  // masked pair by pair, then the whole shortened.
  function adresOzeti(adres) {
    if (adres === undefined || adres === null) return adres;
    var metin = String(adres);
    try {
      var m = /^([^?#]*)(\?[^#]*)?(#.*)?$/.exec(metin);
      var yol = m[1].split(';');
      var sonuc = yol[0] + yol.slice(1).map(function (p) { return ';' + _ciftOzeti(p); }).join('');
      var parca = function (kisim, isaret) {
        if (!kisim) return '';
        var icerik = kisim.slice(1);
        if (!icerik) return kisim;
        return isaret + icerik.split('&').map(_ciftOzeti).join('&');
      };
      metin = sonuc + parca(m[2], '?') + parca(m[3], '#');
    } catch (e) {
      return _metinMaskele(metin);
    }
    return kisalt(metin);
  }
