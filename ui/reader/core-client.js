  // ---------------------------------------------------------------------------------------------------
  // Calls to the core.

  // Every call to the core has a time limit; an answer that comes later is ignored, so a hung core can
  // neither hold a job forever nor finish it twice.
  var AJAN_SURESI = 30000;
  // A text body longer than this goes as a Blob of the same UTF-8 bytes, which the browser takes with far
  // less work on the calling thread (a list of 5,000 rows: 30–75 ms inside fetch as text, 10–20 ms in all
  // as a Blob); the core receives the very same body. A request kept alive past the page keeps its text.
  var BLOB_GOVDE_ESIGI = 64 * 1024;

  // The request of one call, the token set last so no extra header can replace it. method, govde (text),
  // ekler (extra headers), sinyal (abort signal) may be missing.
  function _istek(method, govde, ekler, sinyal, keepalive) {
    var basliklar = Object.create(null);
    if (govde !== undefined && govde !== null) basliklar['Content-Type'] = 'application/json';
    if (ekler && typeof ekler === 'object') {
      Object.keys(ekler).forEach(function (ad) { basliklar[ad] = String(ekler[ad]); });
    }
    basliklar['X-MRV-Uyap'] = TOKEN;
    var istek = { method: method || 'GET', headers: basliklar };
    if (govde !== undefined && govde !== null) {
      istek.body = typeof govde === 'string' && govde.length > BLOB_GOVDE_ESIGI && keepalive !== true
        ? new Blob([govde]) : govde;
    }
    if (sinyal) istek.signal = sinyal;
    if (keepalive === true) istek.keepalive = true;
    return istek;
  }

  function _zamanAsimi(ms) {
    return new Error('Ajan ' + Math.round(ms / 1000) + ' sn içinde yanıt vermedi');
  }

  // The value of an own property, never one inherited.
  function _kendi(nesne, ad) {
    return nesne !== null && typeof nesne === 'object' && Object.prototype.hasOwnProperty.call(nesne, ad)
      ? nesne[ad] : undefined;
  }

  // JSON text as objects without a prototype: a field the core did not send reads as undefined, whatever
  // any prototype holds.
  function jsonOku(metin) {
    return JSON.parse(metin, function (ad, deger) {
      if (!deger || typeof deger !== 'object' || Array.isArray(deger)) return deger;
      var yalin = Object.create(null);
      Object.keys(deger).forEach(function (k) { yalin[k] = deger[k]; });
      return yalin;
    });
  }

  // Settles like `soz`, or rejects after `ms` with the time-limit error (then `vazgec` runs).
  function _sinirla(soz, ms, vazgec) {
    return new Promise(function (coz, reddet) {
      var z = setTimeout(function () {
        if (vazgec) vazgec();
        reddet(_zamanAsimi(ms));
      }, ms);
      Promise.resolve(soz).then(function (v) {
        clearTimeout(z);
        coz(v);
      }, function (e) {
        clearTimeout(z);
        reddet(e);
      });
    });
  }

  // Sends a request to a full address with the token and the time limit; resolves to the response.
  function _sureliFetch(adres, method, govde, ekler, sure, keepalive) {
    var denetci = new AbortController();
    var istek = _istek(method, govde, ekler, denetci.signal, keepalive);
    return _sinirla(fetch(adres, istek), sure || AJAN_SURESI, function () { denetci.abort(); });
  }

  // secenek: method, body (text), headers (extra headers), sure (time limit in ms), keepalive.
  function agent(yol, secenek) {
    secenek = secenek || {};
    var sure = secenek.sure || AJAN_SURESI;
    var basla = Date.now();
    return _sureliFetch(AGENT + yol, secenek.method, secenek.body, secenek.headers, sure, secenek.keepalive)
      .then(function (cevap) {
        // The body is read under what is left of the same limit.
        var kalan = Math.max(1, sure - (Date.now() - basla));
        return _sinirla(cevap.text(), kalan).then(function (metin) { return _cevapGovdesi(cevap, metin); });
      });
  }

  function _cevapGovdesi(cevap, metin) {
    var govde = null;
    var cozuldu = false;
    try {
      govde = metin ? jsonOku(metin) : Object.create(null);
      cozuldu = true;
    } catch (e) { /* not JSON */ }
    if (cevap.ok) {
      if (!cozuldu) throw new Error('Ajan hatası ' + cevap.status);
      return govde;
    }
    var detay = cozuldu ? _kendi(govde, 'detail') : null;
    if (detay !== undefined && detay !== null && detay !== '') {
      throw new Error(typeof detay === 'string' ? detay : JSON.stringify(detay));
    }
    throw new Error('Ajan hatası ' + cevap.status);
  }

  function isSonuc(tur, sonuc) {
    return agent('/uyap/is-sonuc', { method: 'POST', body: JSON.stringify({ tur: tur, sonuc: sonuc }) })
      .catch(function () { /* the core may have stopped */ });
  }

  function seciciYukle() {
    return agent('/uyap/profil').then(function (profil) {
      var veri = _kendi(profil, 'veri_secicileri');
      if (!veri || typeof veri !== 'object') return;
      Object.keys(veri).forEach(function (tur) {
        if (typeof veri[tur] === 'string' && veri[tur].trim()) SELECTORS[tur] = veri[tur];
      });
    }).catch(function () { /* heuristics alone */ });
  }
