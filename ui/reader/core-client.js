  // ---------------------------------------------------------------------------------------------------
  // Calls to the core.

  // Every call to the core has a time limit; an answer that comes later is ignored, so a hung core can
  // neither hold a job forever nor finish it twice.
  var AJAN_SURESI = 30000;
  var YERSIZ_METNI = 'Okuyucu bu sayfada çekirdeğe yazmaz';
  var ULASILAMADI_METNI = 'Ajana ulaşılamadı';
  var YANIT_BOZUK_METNI = 'Ajan yanıtı okunamadı';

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

  // Settles like `soz`, or rejects after `ms` with the time-limit error.
  function _sinirla(soz, ms) {
    return new Promise(function (coz, reddet) {
      var z = setTimeout(function () { reddet(_zamanAsimi(ms)); }, ms);
      Promise.resolve(soz).then(function (v) {
        clearTimeout(z);
        coz(v);
      }, function (e) {
        clearTimeout(z);
        reddet(e);
      });
    });
  }

  // One call to the core as a message to the shell: { yol, method, govde } (govde, the exact body text, for
  // a POST only). The shell checks it, adds the token, makes the call and answers with the core's
  // { status, govde } for any HTTP answer; it refuses (the promise rejects with a text) a message it does not
  // allow or a core it cannot reach. Sent only from the portal's top frame (yerindeMi).
  function _ajanaSor(yol, method, govde) {
    if (!yerindeMi()) return Promise.reject(new Error(YERSIZ_METNI));
    var mesaj = { yol: String(yol), method: method || 'GET' };
    if (govde !== undefined && govde !== null) mesaj.govde = String(govde);
    return new Promise(function (coz) {
      coz(AJAN_KAPISI.postMessage(mesaj));
    }).then(null, function (neden) {
      var metin = neden && typeof neden === 'object' ? neden.message : neden;
      throw new Error(metin === undefined || metin === null || metin === '' ? ULASILAMADI_METNI : String(metin));
    });
  }

  // The shell's reply as { kod, metin }: the HTTP status and the body text; null for anything else.
  function _yanitOku(cevap) {
    var kod = _kendi(cevap, 'status');
    var metin = _kendi(cevap, 'govde');
    if (typeof kod !== 'number' || kod !== Math.floor(kod)) return null;
    if (metin === undefined || metin === null) metin = '';
    return typeof metin === 'string' ? { kod: kod, metin: metin } : null;
  }

  // secenek: method, body (text), sure (time limit in ms).
  function agent(yol, secenek) {
    secenek = secenek || {};
    return _sinirla(_ajanaSor(yol, secenek.method, secenek.body), secenek.sure || AJAN_SURESI).then(_cevapGovdesi);
  }

  function _cevapGovdesi(cevap) {
    var yanit = _yanitOku(cevap);
    if (!yanit) throw new Error(YANIT_BOZUK_METNI);
    var govde = null;
    var cozuldu = false;
    try {
      govde = yanit.metin ? jsonOku(yanit.metin) : Object.create(null);
      cozuldu = true;
    } catch (e) { /* not JSON */ }
    if (yanit.kod >= 200 && yanit.kod < 300) {
      if (!cozuldu) throw new Error('Ajan hatası ' + yanit.kod);
      return govde;
    }
    var detay = cozuldu ? _kendi(govde, 'detail') : null;
    if (detay !== undefined && detay !== null && detay !== '') {
      throw new Error(typeof detay === 'string' ? detay : JSON.stringify(detay));
    }
    throw new Error('Ajan hatası ' + yanit.kod);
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
