  // ---------------------------------------------------------------------------------------------------
  // Kinds and the sync.

  var TUR_KURALI = {
    dosyalar: { gerekli: ['esasNo', 'birim'], yasak: ['sifat', 'tutar', 'kalem'], sekme: [], pencere: false },
    durusmalar: { gerekli: ['tarih', 'saat'], yasak: ['evrakTuru', 'tutar', 'kalem', 'sifat'], sekme: [], pencere: false },
    tebligatlar: { gerekli: ['tebligTarihi'], yasak: ['kalem'], sekme: [], pencere: false },
    safahat: {
      gerekli: ['tarih', ['islem', 'islemTuru']],
      yasak: ['evrakTuru', 'tutar', 'kalem', 'sifat', 'saat', 'makbuzNo'],
      sekme: ['safahat', 'islem gecmisi'], pencere: false,
    },
    taraflar: { gerekli: ['sifat', 'ad'], yasak: ['tutar', 'kalem', 'evrakTuru'], sekme: ['taraf'], pencere: true },
    evraklar: { gerekli: ['evrakTuru'], yasak: ['kalem', 'sifat'], sekme: ['evrak'], pencere: true },
    tahsilatlar: { gerekli: ['tarih', 'tutar'], yasak: ['sifat', 'evrakTuru'], sekme: ['tah', 'red', 'tahsilat'], pencere: true },
    // "Dosya Hesabı" normalises to "dosya hesabi", which "hesap" alone never matches.
    hesap: { gerekli: ['kalem', 'tutar'], yasak: ['sifat', 'evrakTuru'], sekme: ['hesap', 'hesab', 'odeme'], pencere: true },
    kunye: { gerekli: [], yasak: [], sekme: ['dosya bilgileri', 'dosya bilgi', 'genel bilgi'], pencere: true },
    notlar: { gerekli: [], yasak: [], sekme: ['kisisel not', 'notlar'], pencere: true },
  };
  var BILINMEYEN_TUR = { gerekli: [], yasak: [], sekme: [], pencere: false };
  var VARSAYILAN_TURLER = ['dosyalar', 'durusmalar', 'tebligatlar', 'safahat'];
  var SON_TABLO = Object.create(null);
  var SEKME_SONRASI_BEKLEME = 900;

  // Kind names come from the core's commands: a name like "constructor" must find nothing.
  function turKurali(tur) {
    return typeof tur === 'string' && Object.prototype.hasOwnProperty.call(TUR_KURALI, tur) ? TUR_KURALI[tur] : null;
  }

  // The table a calibrated selector names, searched only where the kind can be: a window kind inside the
  // open window (none open, none found), any other kind among what is on screen. A closed pop-up stays in
  // the page with its grids, and its rows are another case's.
  function _seciciTablosu(secici, kural, modal) {
    if (!secici) return null;
    var pencereTuru = kural.pencere || (kural.sekme.length > 0 && !!modal);
    if (pencereTuru && !modal) return null;
    try {
      var adaylar = pencereTuru ? modal.querySelectorAll(secici) : gorunurAdaylar(document, secici);
      for (var i = 0; i < adaylar.length; i++) {
        var el = adaylar[i];
        if (!gorunurMu(el)) continue;
        var aday = el.tagName === 'TABLE' ? el : el.querySelector('table');
        if (aday && govdeRowsFor(aday).length) return aday;
      }
    } catch (e) { /* invalid selector: heuristics */ }
    return null;
  }

  function extract(tur) {
    var kural = turKurali(tur) || BILINMEYEN_TUR;
    var modal = acikModal();
    var tablo = _seciciTablosu(SELECTORS[tur], kural, modal);
    var baglam = modal ? modalBaglam(modal) : null;
    var panelVar = false;
    if (!tablo && kural.sekme.length && modal) {
      var panelTablo = null;
      for (var i = 0; i < kural.sekme.length && !panelTablo; i++) {
        var panel = sekmePaneli(modal, [kural.sekme[i]]);
        if (panel) {
          panelVar = true;
          panelTablo = pickDataTable(panel, kural.gerekli, kural.yasak);
        }
      }
      var pencereTablo = pickDataTable(modal, kural.gerekli, kural.yasak);
      if (panelTablo && pencereTablo && panelTablo !== pencereTablo) {
        var pp = tabloOlc(pencereTablo, kural.gerekli, kural.yasak).puan;
        tablo = pp > tabloOlc(panelTablo, kural.gerekli, kural.yasak).puan ? pencereTablo : panelTablo;
      } else if (panelTablo || !panelVar) {
        tablo = panelTablo || pencereTablo;
      }
    }
    // The portal draws a tab's grid only once the tab is opened. While the kind's own tab is there but
    // still empty, another tab's grid or a list behind the window would be filed under the wrong kind:
    // nothing is read, and the tab click of the retry loads the right grid. And a list of the page must
    // never be filed as one of the detail window's kinds.
    if (!tablo && (panelVar || kural.pencere)) {
      // No table was read, so no earlier table (possibly of a closed window) may speak for its count.
      SON_TABLO[tur] = null;
      return [];
    }
    if (!tablo) {
      // Only what is on screen: a closed window's grids stay in the page and belong to the previous case.
      var belgeler = docList();
      for (var d = 0; d < belgeler.length && !tablo; d++) {
        tablo = pickDataTable(belgeler[d], kural.gerekli, kural.yasak, true);
      }
    }
    SON_TABLO[tur] = tablo;
    var satirlar = tableToObjects(tablo);
    if (kural.sekme.length && baglam && (baglam.esasNo || baglam.birim)) {
      satirlar.forEach(function (s) {
        if (!s.esasNo && baglam.esasNo) s.esasNo = baglam.esasNo;
        if (!s.birim && baglam.birim) s.birim = baglam.birim;
      });
    }
    return satirlar;
  }

  var READERS = Object.create(null);
  ['dosyalar', 'durusmalar', 'tebligatlar', 'safahat', 'taraflar', 'evraklar', 'tahsilatlar', 'hesap']
    .forEach(function (tur) { READERS[tur] = function () { return extract(tur); }; });
  // Window kinds, used by the deep scan of the case list.
  var MODAL_TURLERI = Object.keys(TUR_KURALI).filter(function (t) {
    return TUR_KURALI[t].pencere && READERS[t];
  }).concat(['safahat']);

  function _oku(tur) {
    try {
      var s = READERS[tur] ? READERS[tur]() : [];
      return Array.isArray(s) ? s : [];
    } catch (e) {
      return [];
    }
  }

  async function turuOku(tur) {
    var satirlar = _oku(tur);
    if (satirlar.length) return satirlar;
    var kural = turKurali(tur);
    if (!kural || !kural.sekme.length || !READERS[tur]) return [];
    var modal = acikModal();
    if (!modal || !sekmeyeTikla(modal, kural.sekme)) return [];
    await bekle(SEKME_SONRASI_BEKLEME);
    return _oku(tur);
  }

  var _AD_KALIBI = new RegExp("^[A-ZÇĞİÖŞÜ][A-ZÇĞİÖŞÜ0-9'.-]+(?:\\s+[A-ZÇĞİÖŞÜ][A-ZÇĞİÖŞÜ0-9'.-]+){1,3}$");
  var _AD_DISI = new RegExp('(?:^|[\\s,;:·–—-])(?:UYAP|AVUKAT|PORTAL|MENU|MENÜ|ANA SAYFA|SIK KULLANILAN|ÇIKIŞ|CIKIS|' +
    'BİLGİ|DOSYA|SORGULA|İŞLEM|ADALET|BAKANLIĞI|GENEL|MÜDÜRLÜĞÜ|MUDURLUGU)' +
    '(?:SI|Sİ|SU|SÜ|LER|LERİ|LARI|DA|DE|TA|TE|NA|NE|IN|İN|NIN|NİN|I|İ|U|Ü|A|E)?(?=$|[\\s,;:·–—-])');
  var KULLANICI_KABI = "[class*='kullanici'],[class*='user'],[class*='profil'],[class*='profile']," +
    '.dx-toolbar-after,header,.header,.navbar,.topbar';
  var IKINCI_TUR_SINIRI = 400;

  function _adUyarMi(el) {
    if (el.children.length) return null;
    var metin = (el.textContent || '').replace(/\s+/g, ' ').trim();
    if (metin.length < 5 || metin.length > 60) return null;
    if (_AD_DISI.test(metin) || !_AD_KALIBI.test(metin)) return null;
    return metin;
  }

  function portalKullanici() {
    try {
      var kaplar = document.querySelectorAll(KULLANICI_KABI);
      for (var i = 0; i < kaplar.length; i++) {
        var kendisi = _adUyarMi(kaplar[i]);
        if (kendisi) return kendisi;
        var icerik = kaplar[i].querySelectorAll('*');
        for (var j = 0; j < icerik.length; j++) {
          var ad = _adUyarMi(icerik[j]);
          if (ad) return ad;
        }
      }
      var digerleri = document.querySelectorAll('span,div,a,b,strong,p');
      var n = Math.min(digerleri.length, IKINCI_TUR_SINIRI);
      for (var k = 0; k < n; k++) {
        var aday = _adUyarMi(digerleri[k]);
        if (aday) return aday;
      }
    } catch (e) { /* no claim */ }
    return '';
  }

  // Sends one kind's rows to the core; resolves to the kind's result. The request leaves in the caller's
  // turn: the rows handed over from a grid's data are sent before the grid starts drawing them.
  function turuGonder(tur, satirlar, rapor, ad, kaynak) {
    var sonuc = {
      kind: tur, ok: true, read: 0, saved: 0, kaynak: kaynak,
      toplam: rapor.toplam, okunan: satirlar.length, eksik: rapor.eksik, tam: rapor.tam, uyari: rapor.uyari,
      sayfaBoyutu: rapor.sayfaBoyutu,
    };
    if (!satirlar.length) return Promise.resolve(sonuc);
    // The core hashes `_sira` with the text, so two identical rows are both stored.
    satirlar.forEach(function (s, sira) { if (s._sira === undefined) s._sira = sira; });
    return agent('/uyap/veri', {
      method: 'POST',
      body: _jsonYaz({
        kind: tur, items: satirlar, portalKullanici: ad,
        sayfalama: {
          toplam: rapor.toplam, okunan: satirlar.length, eksik: rapor.eksik, tam: rapor.tam,
          dusukGuven: rapor.dusukGuven, uyari: rapor.uyari,
        },
      }),
    }).then(function (cevap) {
      sonuc.read = Number(cevap && cevap.read) || 0;
      sonuc.saved = Number(cevap && cevap.saved) || 0;
      return sonuc;
    }, function (e) {
      sonuc.ok = false;
      sonuc.error = (e && e.message) || String(e);
      return sonuc;
    });
  }

  // The table a list of the page (not a window's kind) would be read from, while no window is open.
  function _sayfaListesiTablosu(tur) {
    var kural = turKurali(tur);
    if (!kural || kural.pencere || kural.sekme.length || acikModal()) return null;
    var tablo = _seciciTablosu(SELECTORS[tur], kural, null);
    var belgeler = docList();
    for (var d = 0; d < belgeler.length && !tablo; d++) {
      tablo = pickDataTable(belgeler[d], kural.gerekli, kural.yasak, true);
    }
    return tablo;
  }

  // Asks, right after the page-size clicks, for the rows of each page list drawn in a grid; each kind's
  // rows are sent the moment they arrive. Kind → promise of {deger: result promise} or {neden}.
  function _izgaradanGonder(liste, ad) {
    var bekleyen = Object.create(null);
    liste.forEach(function (tur) {
      if (bekleyen[tur]) return;
      var tablo = _sayfaListesiTablosu(tur);
      if (!tablo) return;
      bekleyen[tur] = izgaraVerisiIste(tablo, function (satirlar) {
        SON_TABLO[tur] = tablo;
        return turuGonder(tur, satirlar, sayfalamaRaporu(tur, satirlar.length), ad, 'izgara');
      });
    });
    return bekleyen;
  }

  async function senkron(turler, secenek) {
    var liste = Array.isArray(turler) && turler.length ? turler : VARSAYILAN_TURLER;
    secenek = secenek || {};
    var ad = portalKullanici();
    var izgaradan = Object.create(null);
    if (secenek.sayfalama !== false) {
      var kapsam = secenek.kapsam || null;
      try {
        await tumunuGosterVeBekle(kapsam, function () { if (!kapsam) izgaradan = _izgaradanGonder(liste, ad); });
      } catch (e) { /* read what is there */ }
    }
    var sonuclar = [];
    for (var i = 0; i < liste.length; i++) {
      if (durdur) continue;
      var tur = liste[i];
      var hizli = izgaradan[tur] ? await izgaradan[tur] : null;
      if (hizli && hizli.deger) {
        sonuclar.push(await hizli.deger);
        continue;
      }
      if (durdur) continue;
      var satirlar = await turuOku(tur);
      var sonuc = await turuGonder(tur, satirlar, sayfalamaRaporu(tur, satirlar.length), ad, 'cizim');
      if (hizli) sonuc.izgaraVerisi = hizli.neden;
      sonuclar.push(sonuc);
    }
    return sonuclar;
  }

  function eksikOzeti(sonuclar) {
    var kisa = (sonuclar || []).filter(function (s) { return s.eksik > 0; });
    if (!kisa.length) return '';
    return '⚠ ' + kisa.map(function (s) {
      return s.kind + ': ' + s.okunan + '/' + s.toplam + ' (' + s.eksik + ' eksik)';
    }).join(' · ') + ' — listeyi "Tümü" yapıp yeniden senkronize edin';
  }

