  // -------------------------------------------------------------------------------------------------------
  // The portal's own document answers. While the reader selects a tree leaf that has no link, the portal
  // loads the document itself (fetch or XMLHttpRequest); its answer is copied and handed to the reader with
  // the number of the leaf whose selection sent the request. Only reads: the portal gets every answer
  // unchanged. Capture is off until the reader names a leaf.

  var AZAMI_BAYT = 25 * 1024 * 1024;
  // Document-like types. What is really a document the reader decides again from the bytes.
  var BELGE_TIP = /(pdf|udf|tif|zip|rtf|octet-stream|msword|officedocument|opendocument|image\/|\/xml|\+xml|application\/(vnd\.|x-))/i;
  var HTML_TIP = /text\/html/i;
  var PARCA = 0x8000;

  var _yaprak = 0; // 0: not capturing

  function yaprakBasla(veri) {
    var n = Number(veri.yaprak);
    _yaprak = Number.isInteger(n) && n > 0 ? n : 0;
  }

  function _base64(bayt) {
    var dizi = new Uint8Array(bayt);
    var parcalar = [];
    for (var i = 0; i < dizi.length; i += PARCA) {
      parcalar.push(String.fromCharCode.apply(null, dizi.subarray(i, i + PARCA)));
    }
    return btoa(parcalar.join(''));
  }

  // The address as the browser lists the request: absolute, so the reader can find the request it names.
  function _mutlakAdres(adres) {
    try {
      return new URL(String(adres || ''), document.baseURI).href;
    } catch (e) {
      return String(adres || '');
    }
  }

  function _bildir(yaprak, adres, tip, ek) {
    var veri = { yaprak: yaprak, adres: _mutlakAdres(adres), tip: String(tip || '') };
    Object.keys(ek).forEach(function (k) { veri[k] = ek[k]; });
    gonder(KANAL_BELGE, veri);
  }

  // An empty answer is handed over too, so the leaf is reported as an empty document, not as missed.
  function _baytlar(yaprak, adres, tip, bayt) {
    if (!yaprak || yaprak !== _yaprak) return;
    if (bayt.byteLength > AZAMI_BAYT) _bildir(yaprak, adres, tip, { boyut: bayt.byteLength, buyuk: true });
    else _bildir(yaprak, adres, tip, { boyut: bayt.byteLength, b64: _base64(bayt) });
  }

  function _belgeTipiMi(tip) {
    return !!tip && BELGE_TIP.test(tip) && !HTML_TIP.test(tip);
  }

  function _fetchYakala() {
    var asil = window.fetch;
    if (typeof asil !== 'function') return;
    window.fetch = function (girdi) {
      var sonuc = asil.apply(this, arguments);
      var yaprak = _yaprak;
      if (!yaprak) return sonuc;
      try {
        var adres = typeof girdi === 'string' ? girdi : girdi && girdi.url ? girdi.url : String(girdi);
        sonuc.then(function (cevap) {
          var tip = cevap.headers.get('content-type') || '';
          if (!_belgeTipiMi(tip)) return;
          var boy = Number(cevap.headers.get('content-length'));
          if (boy > AZAMI_BAYT) { _bildir(yaprak, adres, tip, { boyut: boy, buyuk: true }); return; }
          cevap.clone().arrayBuffer().then(function (b) { _baytlar(yaprak, adres, tip, b); }, function () {});
        }, function () {});
      } catch (e) { /* the page's call is unaffected */ }
      return sonuc;
    };
  }

  function _xhrYakala() {
    var X = window.XMLHttpRequest;
    if (typeof X !== 'function') return;
    var asilAc = X.prototype.open;
    var asilGonder = X.prototype.send;
    var adresler = new WeakMap();
    X.prototype.open = function (yontem, adres) {
      try { adresler.set(this, String(adres)); } catch (e) { /* not remembered */ }
      return asilAc.apply(this, arguments);
    };
    X.prototype.send = function () {
      var yaprak = _yaprak;
      if (yaprak) {
        try {
          var xhr = this;
          // A document announced above the limit is known from its headers, long before its body.
          xhr.addEventListener('readystatechange', function () {
            try {
              if (xhr.readyState !== 2) return;
              var tip = xhr.getResponseHeader('content-type') || '';
              var boy = Number(xhr.getResponseHeader('content-length'));
              if (_belgeTipiMi(tip) && boy > AZAMI_BAYT) _bildir(yaprak, adresler.get(xhr), tip, { boyut: boy, buyuk: true });
            } catch (e) { /* not captured */ }
          });
          xhr.addEventListener('loadend', function () {
            try {
              var tip = xhr.getResponseHeader('content-type') || '';
              var yanit = xhr.response;
              var blob = typeof Blob !== 'undefined' && yanit instanceof Blob;
              if (!blob && !(yanit instanceof ArrayBuffer)) return;
              // A viewer that asked for a file and got a page: the login has most likely expired.
              if (HTML_TIP.test(tip)) { _bildir(yaprak, adresler.get(xhr), tip, { boyut: 0, html: true }); return; }
              if (!_belgeTipiMi(tip)) return;
              if (blob) {
                if (yanit.size > AZAMI_BAYT) { _bildir(yaprak, adresler.get(xhr), tip, { boyut: yanit.size, buyuk: true }); return; }
                yanit.arrayBuffer().then(function (b) { _baytlar(yaprak, adresler.get(xhr), tip, b); }, function () {});
              } else {
                _baytlar(yaprak, adresler.get(xhr), tip, yanit);
              }
            } catch (e) { /* not captured */ }
          });
        } catch (e) { /* not captured */ }
      }
      return asilGonder.apply(this, arguments);
    };
  }

  function yakalayiciKur() {
    try { _fetchYakala(); } catch (e) { /* only direct links work */ }
    try { _xhrYakala(); } catch (e) { /* only direct links work */ }
  }

  // -------------------------------------------------------------------------------------------------------
  // No new window while the reader selects documents: the portal may try to show a document in a new window
  // or tab. The refusal ends when the reader says so, and by itself after the time the reader gave, so a
  // reader that stops answering never leaves the portal without window.open.

  var ENGEL_AZAMI = 10 * 60 * 1000;
  var _engelli = false;
  var _asilAc = null;
  var _engelSonu = null;

  function _tikEngeli(olay) {
    var bag = olay.target && olay.target.closest && olay.target.closest('a[href]');
    if (bag && (bag.hasAttribute('download') || (bag.getAttribute('target') || '_self') !== '_self')) olay.preventDefault();
  }

  function _engelKaldir() {
    if (_engelSonu !== null) clearTimeout(_engelSonu);
    _engelSonu = null;
    _yaprak = 0;
    if (!_engelli) return;
    _engelli = false;
    try { window.open = _asilAc; } catch (e) { /* left as it is */ }
    _asilAc = null;
    document.removeEventListener('click', _tikEngeli, true);
  }

  function engelAyarla(veri) {
    if (veri.acik !== true) { _engelKaldir(); return; }
    var sure = Math.min(Math.max(Number(veri.sure) || 0, 0), ENGEL_AZAMI);
    if (!_engelli) {
      _engelli = true;
      _asilAc = window.open;
      try { window.open = function () { return null; }; } catch (e) { /* left as it is */ }
      document.addEventListener('click', _tikEngeli, true);
    }
    if (_engelSonu !== null) clearTimeout(_engelSonu);
    _engelSonu = setTimeout(_engelKaldir, sure);
  }
