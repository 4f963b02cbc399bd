  // ---------------------------------------------------------------------------------------------------
  // Calls to the core.

  function agent(yol, secenek) {
    secenek = secenek || {};
    var basliklar = { 'Content-Type': 'application/json', 'X-MRV-Uyap': TOKEN };
    var ekler = secenek.headers || {};
    Object.keys(ekler).forEach(function (k) { basliklar[k] = ekler[k]; });
    var istek = {};
    Object.keys(secenek).forEach(function (k) { istek[k] = secenek[k]; });
    istek.headers = basliklar;
    return _fetch(AGENT + yol, istek).then(function (cevap) {
      return cevap.text().then(function (metin) {
        var govde = null;
        var cozuldu = false;
        try {
          govde = metin ? JSON.parse(metin) : {};
          cozuldu = true;
        } catch (e) { /* not JSON */ }
        if (cevap.ok) {
          if (!cozuldu) throw new Error('Ajan hatası ' + cevap.status);
          return govde;
        }
        var detay = cozuldu && govde ? govde.detail : null;
        if (detay !== undefined && detay !== null && detay !== '') {
          throw new Error(typeof detay === 'string' ? detay : JSON.stringify(detay));
        }
        throw new Error('Ajan hatası ' + cevap.status);
      });
    });
  }

  function isSonuc(tur, sonuc) {
    return agent('/uyap/is-sonuc', { method: 'POST', body: JSON.stringify({ tur: tur, sonuc: sonuc }) })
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
