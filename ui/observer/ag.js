  // -----------------------------------------------------------------------------------------------------
  // Network hooks. Each one only watches: the page's own call runs with its own arguments and gets its own
  // result or failure back, and nothing the observer does can make it fail.

  function _yanitOzetiEkle(kayit, metinSozu) {
    return metinSozu.then(function (metin) {
      kayit.yanit = govdeyiOzetle(metin);
    }, function () { /* recorded without the body */ });
  }

  function _fetchKancasi() {
    var asil = window.fetch;
    if (typeof asil !== 'function') return;
    var sarmal = function (girdi, ayar) {
      var kayit = null;
      var basla = Date.now();
      try {
        var adres = typeof girdi === 'string' ? girdi
          : girdi && typeof girdi.url === 'string' ? girdi.url : String(girdi);
        var yontem = (ayar && ayar.method) || (girdi && typeof girdi === 'object' && girdi.method) || 'GET';
        kayit = {
          kanal: 'fetch', yerel: yerelMi(adres), yontem: String(yontem).toUpperCase(), url: adresOzeti(adres),
          istek: govdeyiOzetle(ayar ? ayar.body : undefined),
        };
      } catch (e) { kayit = null; }
      var sonuc = asil.apply(this, arguments);
      if (!kayit || !sonuc || typeof sonuc.then !== 'function') return sonuc;
      sonuc.then(function (cevap) {
        try {
          kayit.durum = cevap.status;
          kayit.sure_ms = Date.now() - basla;
          if (!kayit.yerel) {
            kaydet(kayit);
            return;
          }
          // A copy, taken before the page reads its answer; the page's own answer stays untouched.
          _yanitOzetiEkle(kayit, cevap.clone().text()).then(function () { kaydet(kayit); });
        } catch (e) {
          kaydet(kayit);
        }
      }, function (hata) {
        try {
          kayit.hata = kisalt(String((hata && hata.message) || hata));
          kaydet(kayit);
        } catch (e) { /* nothing recorded */ }
      });
      // The page gets the very promise the built-in call made: its answer or its failure, unchanged.
      return sonuc;
    };
    try {
      window.fetch = sarmal;
    } catch (e) { /* a frozen fetch stays unobserved */ }
  }

  function _xhrYaniti(xhr) {
    var tip = xhr.responseType;
    if (tip === '' || tip === 'text') return govdeyiOzetle(xhr.responseText);
    // A parsed document is no body summary: it would copy the page's own objects.
    if (tip === 'document') return { tip: 'bilinmiyor', veri: null };
    return govdeyiOzetle(xhr.response);
  }

  function _xhrKancasi() {
    var X = window.XMLHttpRequest;
    if (typeof X !== 'function' || !X.prototype) return;
    var asilAc = X.prototype.open;
    var asilGonder = X.prototype.send;
    X.prototype.open = function (yontem, adres) {
      var sonuc = asilAc.apply(this, arguments);
      try {
        this.__mrv = { yontem: String(yontem).toUpperCase(), adres: String(adres), basla: Date.now() };
      } catch (e) { /* unobserved */ }
      return sonuc;
    };
    X.prototype.send = function (govde) {
      try {
        var bilgi = this.__mrv;
        if (bilgi && !bilgi.dinleniyor) {
          bilgi.dinleniyor = true;
          var istek = govdeyiOzetle(govde);
          var xhr = this;
          xhr.addEventListener('loadend', function () {
            try {
              // A request object used again: each round has its own listener.
              if (xhr.__mrv !== bilgi) return;
              var kayit = {
                kanal: 'xhr', yerel: yerelMi(bilgi.adres), yontem: bilgi.yontem, url: adresOzeti(bilgi.adres),
                durum: xhr.status, sure_ms: Date.now() - bilgi.basla, istek: istek,
              };
              if (kayit.yerel) {
                try { kayit.yanit = _xhrYaniti(xhr); } catch (e) { /* recorded without the body */ }
              }
              bilgi.dinleniyor = false;
              kaydet(kayit);
            } catch (e) { /* nothing recorded */ }
          });
        }
      } catch (e) { /* unobserved */ }
      return asilGonder.apply(this, arguments);
    };
  }

  // Some signing components talk over web sockets: every socket is noted, and a local one's traffic is
  // summarised both ways.
  function _soketKancasi() {
    var Asil = window.WebSocket;
    if (typeof Asil !== 'function') return;
    var asilGonder = Asil.prototype.send;
    var Sarmal = function WebSocket(adres, protokoller) {
      var soket = arguments.length > 1 ? new Asil(adres, protokoller) : new Asil(adres);
      try {
        var metin = String(adres);
        var yerel = yerelMi(metin);
        var url = adresOzeti(metin);
        kaydet({ kanal: 'websocket', yerel: yerel, url: url, acildi: true });
        if (yerel) {
          soket.addEventListener('message', function (olay) {
            kaydet({ kanal: 'ws-mesaj', yerel: true, url: url, yanit: govdeyiOzetle(olay.data) });
          });
          soket.send = function (veri) {
            kaydet({ kanal: 'ws-gonder', yerel: true, url: url, istek: govdeyiOzetle(veri) });
            return asilGonder.apply(this, arguments);
          };
        }
      } catch (e) { /* the socket works unobserved */ }
      return soket;
    };
    try {
      Sarmal.prototype = Asil.prototype;
      ['CONNECTING', 'OPEN', 'CLOSING', 'CLOSED'].forEach(function (ad) {
        try { Object.defineProperty(Sarmal, ad, { value: Asil[ad], enumerable: true }); } catch (e) { /* skip */ }
      });
      window.WebSocket = Sarmal;
    } catch (e) { /* unobserved */ }
  }

