  // ---------------------------------------------------------------------------------------------------
  // Calls to the core.

  // Every call to the core has a time limit; an answer that comes later is ignored, so a hung core can
  // neither hold a job forever nor finish it twice.
  var AJAN_SURESI = 30000;

  // The request of one call: objects without a prototype only, the token set last so no extra header can
  // replace it. method, govde (text), ekler (extra headers), sinyal (abort signal) may be missing.
  function _istek(method, govde, ekler, sinyal) {
    var basliklar = _nesne(null);
    if (govde !== undefined && govde !== null) basliklar['Content-Type'] = 'application/json';
    if (ekler && typeof ekler === 'object') {
      var adlar = _anahtarlar(ekler);
      for (var i = 0; i < adlar.length; i++) basliklar[adlar[i]] = String(ekler[adlar[i]]);
    }
    basliklar['X-MRV-Uyap'] = TOKEN;
    var istek = _nesne(null);
    istek.method = method || 'GET';
    istek.headers = basliklar;
    if (govde !== undefined && govde !== null) istek.body = govde;
    if (sinyal) istek.signal = sinyal;
    return istek;
  }

  // Sends a request to a full address with the token and the time limit; resolves to the response.
  function _sureliFetch(adres, method, govde, ekler, sure) {
    var denetci = _AbortController ? new _AbortController() : null;
    var istek = _istek(method, govde, ekler, denetci ? denetci.signal : null);
    var ms = sure || AJAN_SURESI;
    return new _Promise(function (coz, reddet) {
      var bitti = false;
      var zamanlayici = _setTimeout(function () {
        if (bitti) return;
        bitti = true;
        try { if (denetci) _uygula(_abortEt, denetci); } catch (e) { /* already done */ }
        reddet(new Error('Ajan ' + Math.round(ms / 1000) + ' sn içinde yanıt vermedi'));
      }, ms);
      _fetch(adres, istek).then(function (cevap) {
        if (bitti) return;
        bitti = true;
        _clearTimeout(zamanlayici);
        coz(cevap);
      }, function (e) {
        if (bitti) return;
        bitti = true;
        _clearTimeout(zamanlayici);
        reddet(e);
      });
    });
  }

  function _cevapMetni(cevap) {
    return _yanitMetni ? _uygula(_yanitMetni, cevap) : cevap.text();
  }

  // secenek: method, body (text), headers (extra headers), sure (time limit in ms).
  function agent(yol, secenek) {
    secenek = secenek || {};
    var sure = secenek.sure || AJAN_SURESI;
    var basla = Date.now();
    return _sureliFetch(AGENT + yol, secenek.method, secenek.body, secenek.headers, sure).then(function (cevap) {
      // The body is read under what is left of the same limit.
      var kalan = Math.max(1, sure - (Date.now() - basla));
      return _sinirla(_cevapMetni(cevap), kalan).then(function (metin) {
        var govde = null;
        var cozuldu = false;
        try {
          govde = metin ? _jsonOku(metin) : {};
          cozuldu = true;
        } catch (e) { /* not JSON */ }
        if (cevap.ok) {
          if (!cozuldu) throw new Error('Ajan hatası ' + cevap.status);
          return govde;
        }
        var detay = cozuldu && govde ? govde.detail : null;
        if (detay !== undefined && detay !== null && detay !== '') {
          throw new Error(typeof detay === 'string' ? detay : _jsonYaz(detay));
        }
        throw new Error('Ajan hatası ' + cevap.status);
      });
    });
  }

  function _sinirla(soz, ms) {
    return new _Promise(function (coz, reddet) {
      var bitti = false;
      var z = _setTimeout(function () {
        if (bitti) return;
        bitti = true;
        reddet(new Error('Ajan ' + Math.round(ms / 1000) + ' sn içinde yanıt vermedi'));
      }, ms);
      _Promise.resolve(soz).then(function (v) {
        if (bitti) return;
        bitti = true;
        _clearTimeout(z);
        coz(v);
      }, function (e) {
        if (bitti) return;
        bitti = true;
        _clearTimeout(z);
        reddet(e);
      });
    });
  }

  function isSonuc(tur, sonuc) {
    return agent('/uyap/is-sonuc', { method: 'POST', body: _jsonYaz({ tur: tur, sonuc: sonuc }) })
      .catch(function () { /* the core may have stopped */ });
  }

  function seciciYukle() {
    return agent('/uyap/profil').then(function (profil) {
      var veri = profil && profil.veri_secicileri;
      if (!veri || typeof veri !== 'object') return;
      Object.keys(veri).forEach(function (tur) {
        if (typeof veri[tur] === 'string' && veri[tur].trim()) SELECTORS[tur] = veri[tur];
      });
    }).catch(function () { /* heuristics alone */ });
  }
