  // ---------------------------------------------------------------------------------------------------
  // A list's rows from the grid's own data. A grid drawing thousands of rows at the page size "all" takes
  // far longer than loading them; the page-world part (ui/page-world/grid-data.js) hands over the rows the
  // grid has loaded, before it draws them. The sync asks for them right after its click on the pager and
  // sends them to the core the moment they arrive, in the same turn: the grid draws only after that.
  //
  // The answer comes from the page's world, where any portal script can read the request and answer
  // first: it is outside input. It is taken only when the drawing confirms it, else the list is read from
  // its drawing as before:
  //  - sizes, types and counts are bounded before anything is built from it;
  //  - its column captions are the grid's drawn headers, one for one and in order (the same mapping);
  //  - its row count is the total the grid's pager shows, and the page part's own total agrees;
  //  - the rows drawn now (the page shown before the raise, at most its first IZGARA_ORNEK rows) are,
  //    converted the same way, a run of its rows in the same order.
  // The first answer to a request decides: a refused one leaves the drawing path, it never waits for a
  // better one. The rows go to the kind the reader asked for, whatever the answer says, and through the
  // same conversion and checks as drawn rows.

  var KANAL_IZGARA_ISTE = 'mrv-izgara-iste';  // → page: {id, sira} the grid's place among the page's grids
  var KANAL_IZGARA_VERI = 'mrv-izgara-veri';  // ← page: {id, basliklar, satirlar, toplam} or {id, hata}
  var IZGARA_SECICI = '.dx-datagrid';
  var IZGARA_CEVAP_SURESI = 10000;
  var IZGARA_METIN_AZAMI = 32 * 1024 * 1024;
  var IZGARA_SUTUN_AZAMI = 64;
  var IZGARA_HUCRE_AZAMI = 4096;
  var IZGARA_HATA_AZAMI = 80;
  // The drawn rows compared: the page shown before the raise, or the first rows of a grid that already
  // shows all, so the check never costs a read of a long drawing.
  var IZGARA_ORNEK = 100;
  var _izgaraIstekleri = Object.create(null); // request id → its pending request

  function _istekKimligi() {
    var bayt = new Uint8Array(16);
    crypto.getRandomValues(bayt);
    return Array.prototype.map.call(bayt, function (b) { return (b + 256).toString(16).slice(1); }).join('');
  }

  function _metinDizisiMi(dizi, uzunluk) {
    if (!Array.isArray(dizi) || dizi.length !== uzunluk) return false;
    for (var i = 0; i < dizi.length; i++) {
      if (typeof dizi[i] !== 'string' || dizi[i].length > IZGARA_HUCRE_AZAMI) return false;
    }
    return true;
  }

  // The drawn rows as a run of the handed rows, in order. A handed row is written out only when the search
  // reaches it, and once: the run usually starts at the first row.
  function _cizilenlerDizide(cizilen, satirlar) {
    if (!cizilen.length || cizilen.length > satirlar.length) return false;
    var anahtarlar = [];
    function anahtar(i) {
      if (anahtarlar[i] === undefined) anahtarlar[i] = _jsonYaz(satirlar[i]);
      return anahtarlar[i];
    }
    var aranan = cizilen.map(function (s) { return _jsonYaz(s); });
    for (var bas = 0; bas + aranan.length <= satirlar.length; bas++) {
      var k = 0;
      while (k < aranan.length && anahtar(bas + k) === aranan[k]) k++;
      if (k === aranan.length) return true;
    }
    return false;
  }

  // The answer's rows as objects, or the reason they are not taken.
  function izgaraCevabiniDenetle(veri, tablo) {
    var hata = _kendi(veri, 'hata');
    if (hata !== undefined) return { neden: 'sayfa: ' + (typeof hata === 'string' ? hata.slice(0, IZGARA_HATA_AZAMI) : '?') };
    var basliklar = _kendi(veri, 'basliklar');
    var satirlar = _kendi(veri, 'satirlar');
    if (!Array.isArray(basliklar) || !basliklar.length || basliklar.length > IZGARA_SUTUN_AZAMI ||
        !_metinDizisiMi(basliklar, basliklar.length)) return { neden: 'başlıklar geçersiz' };
    if (!Array.isArray(satirlar) || satirlar.length > AZAMI_MAKUL) return { neden: 'satırlar geçersiz' };
    for (var i = 0; i < satirlar.length; i++) {
      if (!_metinDizisiMi(satirlar[i], basliklar.length)) return { neden: 'satır ' + (i + 1) + ' geçersiz' };
    }
    if (_kendi(veri, 'toplam') !== satirlar.length) return { neden: 'sayfanın toplamı satırlarla uyuşmuyor' };
    var kendi = basliklar.map(function (b) { return b.trim(); });
    if (_jsonYaz(kendi) !== _jsonYaz(headersFor(tablo))) return { neden: 'başlıklar çizilenle uyuşmuyor' };
    var ayrinti = toplamKayitAyrinti(tablo);
    if (ayrinti.toplam === null || ayrinti.dusukGuven || ayrinti.toplam !== satirlar.length) {
      return { neden: 'satır sayısı sayfalamayla uyuşmuyor' };
    }
    var nesneler = hucrelerdenNesneler(kendi, satirlar);
    var cizilen = govdeRowsFor(tablo).slice(0, IZGARA_ORNEK).map(_satirHucreleri);
    if (!_cizilenlerDizide(hucrelerdenNesneler(headersFor(tablo), cizilen), nesneler)) {
      return { neden: 'çizilen satırlar uyuşmuyor' };
    }
    return { satirlar: nesneler };
  }

  function _izgaraCevabi(veri) {
    var id = _kendi(veri, 'id');
    if (typeof id !== 'string' || !(id in _izgaraIstekleri)) return;
    var istek = _izgaraIstekleri[id];
    delete _izgaraIstekleri[id];
    istek.bitir(veri);
  }

  // Asks the page part for the rows of the grid `tablo` is drawn in. `gelince(satirlar)` runs in the turn
  // the checked rows arrive and returns what the caller makes of them. Resolves to {deger} with its
  // value, or to {neden} when the rows are to be read from the drawing.
  function izgaraVerisiIste(tablo, gelince) {
    var izgara = tablo && tablo.ownerDocument === document ? tablo.closest(IZGARA_SECICI) : null;
    var sira = izgara ? Array.prototype.indexOf.call(document.querySelectorAll(IZGARA_SECICI), izgara) : -1;
    if (sira < 0) return Promise.resolve({ neden: 'ızgara değil' });
    return new Promise(function (coz) {
      var id = _istekKimligi();
      var zaman = setTimeout(function () {
        delete _izgaraIstekleri[id];
        coz({ neden: 'sayfa yanıt vermedi' });
      }, IZGARA_CEVAP_SURESI);
      _izgaraIstekleri[id] = {
        bitir: function (veri) {
          clearTimeout(zaman);
          var sonuc;
          try {
            sonuc = durdur ? { neden: 'durduruldu' } : izgaraCevabiniDenetle(veri, tablo);
            if (sonuc.satirlar) sonuc = { deger: gelince(sonuc.satirlar) };
          } catch (e) {
            sonuc = { neden: _hataMetni(e) };
          }
          coz(sonuc);
        },
      };
      sayfayaGonder(KANAL_IZGARA_ISTE, { id: id, sira: sira });
    });
  }

  function izgaraVerisiDinle() {
    sayfadanDinle(KANAL_IZGARA_VERI, _izgaraCevabi, { azami: IZGARA_METIN_AZAMI, duz: true });
  }
