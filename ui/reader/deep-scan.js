  // ---------------------------------------------------------------------------------------------------
  // Deep scan of the case list: for every row, open its detail window, read the window's kinds tab by
  // tab, close it, go on. The portal locks up when clicked while it works, so nothing is clicked while its
  // load panel shows, every step is paced with a random wait, and a portal that stays busy or a window
  // that will not close stops the tour with the reason instead of skipping ahead.

  var CARK_MUTLAK_TAVAN = 45000;
  var CARK_ASGARI = 8000;
  var UYAP_TABAN_MS = 1500;
  var UYAP_JITTER = 0.5;
  var DERIN_VARSAYILAN = { limit: 25, bekleme: 1500, esaslar: null, turler: null, evrak: 0 };
  var DERIN_AZAMI = 200;
  var DERIN_LISTE_DENEME = 6;
  var DERIN_LISTE_ARALIGI = 800;
  var PENCERE_YOKLAMA = 200;
  var PENCERE_ASGARI = 5000;
  var KAPANMA_SINIRI = 4000;
  var YANLIS_PENCERE_SINIRI = 3000;
  var ESC_GECIKMESI = 800;
  var SATIR_ARASI = 400;
  var BASLIK_KESIMI = 80;
  var HATA_LISTESI = 5;
  // View markers are whole words: "Dosya İnceleme Talebi" and "Dosya Açma Talebi" hold "incele" and
  // "dosya ac" inside longer words, and a marker text that names a request is no view button at all.
  var DETAY_TERCIH = new RegExp('(^|\\s)(goruntule|goster|detay|detaylar|detayi|incele|dosyayi ac|dosya ac|' +
    'pencere gorunumu|fa eye|bi eye|fa search|fa folder open|icon eye|glyphicon eye)(?=\\s|$)');
  var DETAY_YEDEK = /(^|\s)kart gorunumu(?=\s|$)/;
  var TALEP_ISARETI = /(^|\s)(talep|taleb|istem|basvur)/;
  var DETAY_ADAYI = 'button,a,i[onclick],span[onclick],img[onclick],' +
    ".dx-button,[role='button'],div[title],span[title],i[title],[aria-label]";

  function carkDonuyorMu() {
    return yukPaneliVar(docList());
  }

  async function carkiBekle(ms) {
    var sinir = Math.max(Number(ms) || 0, CARK_ASGARI);
    var gecen = 0;
    while (carkDonuyorMu()) {
      if (durdur) return true;
      if (gecen >= sinir) return false;
      await bekle(PENCERE_YOKLAMA);
      gecen += PENCERE_YOKLAMA;
    }
    return true;
  }

  // A fixed rhythm is a bot's signature: every paced wait gets a random extra.
  function uyapBekle(ms) {
    var taban = Math.max(UYAP_TABAN_MS, Number(ms) || 0);
    return bekle(taban + Math.round(UYAP_TABAN_MS * UYAP_JITTER * Math.random()));
  }

  function _isaretMetni(el) {
    var parcalar = [normalize(_gorunenMetin(el)), el.getAttribute('title') || '', el.getAttribute('aria-label') || '',
      _sinifMetni(el)];
    var ikon = el.querySelector('i, svg');
    if (ikon) parcalar.push(_sinifMetni(ikon));
    return normalize(parcalar.join(' '));
  }

  // The view button of a row: never the first button blindly, since a row's action column can start with
  // a delete or a request button.
  function detayDugmesi(satir) {
    if (!satir) return null;
    var yedek = null;
    try {
      var adaylar = satir.querySelectorAll(DETAY_ADAYI);
      for (var i = 0; i < adaylar.length; i++) {
        var el = adaylar[i];
        if (!_guvenliMi(el)) continue;
        var isaret = _isaretMetni(el);
        if (TALEP_ISARETI.test(isaret)) continue;
        if (DETAY_TERCIH.test(isaret)) return el;
        if (!yedek && DETAY_YEDEK.test(isaret)) yedek = el;
      }
    } catch (e) { /* none */ }
    return yedek;
  }

  function _esasOf(metin) {
    var m = RE_ESAS.exec(String(metin || ''));
    return m ? m[1] + '/' + m[2] : '';
  }

  function _dosyaListesi() {
    var kural = TUR_KURALI.dosyalar;
    var belgeler = docList();
    for (var d = 0; d < belgeler.length; d++) {
      var t = pickDataTable(belgeler[d], kural.gerekli, kural.yasak, true);
      if (t) return t;
    }
    return null;
  }

  // A case is its court and its number: numbers repeat across courts, and a sorted list shows the same
  // number at two courts side by side. Read from the same canonical rows the sync sends.
  function _kimlikOkuyucu(tablo) {
    var basliklar = headersFor(tablo);
    var alanlar = mapHeaders(basliklar);
    return function (el) {
      var satir = rowToObject(alanlar, _satirHucreleri(el), basliklar);
      return { esas: _esasOf(satir.esasNo), birim: normalize(satir.birim) };
    };
  }

  // Whether two courts can be the same one: equal, or one named in full inside the other (a window title
  // may add to the list's name). An unknown court matches any.
  function _ayniBirim(a, b) {
    if (!a || !b) return true;
    return a === b || (' ' + a + ' ').indexOf(' ' + b + ' ') >= 0 || (' ' + b + ' ').indexOf(' ' + a + ' ') >= 0;
  }

  function _ayniDosya(a, b) {
    return a.esas === b.esas && _ayniBirim(a.birim, b.birim);
  }

  // The case a window shows, in the list's terms.
  function _pencereKimligi(modal) {
    var b = modalBaglam(modal);
    return { esas: _esasOf(b.esasNo), birim: normalize(b.birim) };
  }

  // The list's rows with their cases and places.
  function _listeSatirlari(tablo) {
    var kimligi = _kimlikOkuyucu(tablo);
    return govdeRowsFor(tablo).map(function (el, sira) {
      var k = kimligi(el);
      return { el: el, esas: k.esas, birim: k.birim, sira: sira };
    });
  }

  // The redrawn list's row for a case: the row at the case's old place when it still shows that case (a
  // closed window leaves the list in its order), else the first row showing it. Reading one row rather
  // than the whole list keeps each step of a long tour short.
  function _tazeSatir(tablo, hedef) {
    var kimligi = _kimlikOkuyucu(tablo);
    var satirlar = govdeRowsFor(tablo);
    var sira = hedef.sira;
    if (sira < satirlar.length && _ayniDosya(kimligi(satirlar[sira]), hedef)) return satirlar[sira];
    for (var i = 0; i < satirlar.length; i++) if (_ayniDosya(kimligi(satirlar[i]), hedef)) return satirlar[i];
    return null;
  }

  function _tani() {
    var tablo = 0;
    var izgara = 0;
    var satir = 0;
    var ilk = '';
    docList().forEach(function (d) {
      tablo += d.querySelectorAll('table').length;
      izgara += d.querySelectorAll('.dx-datagrid').length;
      satir += d.querySelectorAll('.dx-datagrid-rowsview .dx-data-row').length;
      if (!ilk) {
        var bas = d.querySelector('.dx-header-row, thead tr, table tr');
        if (bas) ilk = normalize(bas.textContent).slice(0, BASLIK_KESIMI);
      }
    });
    var metin = 'tablo=' + tablo + ' dxGrid=' + izgara + ' dxSatir=' + satir;
    if (ilk) metin += ' ilkBaslik="' + ilk + '"';
    return metin;
  }

  // Waits for the window of the row just clicked: a window that is not the one open before the click and
  // does not show the previous case (court and number). The elapsed time counts on every poll, so a
  // spinner that never stops ends the wait at the absolute cap.
  async function _pencereBekle(onceki, oncekiDosya, yumusak) {
    var gecen = 0;
    for (;;) {
      if (durdur) return { modal: null, tavan: false };
      var m = acikModal();
      if (m && m !== onceki) {
        var kimlik = _pencereKimligi(m);
        if (!kimlik.esas || !oncekiDosya || !_ayniDosya(kimlik, oncekiDosya)) return { modal: m, tavan: false };
      }
      var cark = carkDonuyorMu();
      if (!cark && gecen >= yumusak) return { modal: null, tavan: false };
      if (gecen >= Math.max(yumusak, CARK_MUTLAK_TAVAN)) return { modal: null, tavan: true };
      await bekle(PENCERE_YOKLAMA);
      gecen += PENCERE_YOKLAMA;
    }
  }

  var KAPANDI = 'kapandi';
  var KAPANMADI = 'kapanmadi';
  var KAPANIRKEN_DURDU = 'durdu';

  // Waits for the window to go: closed when no window is open, or another one is. Escape is sent once,
  // never into a busy portal. A stop ends the wait as a stop, not as a window that would not close.
  async function _kapanmayiBekle(modal, sinir) {
    var gecen = 0;
    var escGitti = false;
    for (;;) {
      var acik = acikModal();
      if (!acik || acik !== modal) return KAPANDI;
      if (durdur) return KAPANIRKEN_DURDU;
      var cark = carkDonuyorMu();
      if (!cark && gecen >= sinir) return KAPANMADI;
      if (gecen >= Math.max(sinir, CARK_MUTLAK_TAVAN)) return KAPANMADI;
      if (!escGitti && !cark && gecen >= ESC_GECIKMESI) {
        escGitti = true;
        _escGonder(modal.ownerDocument || document);
      }
      await bekle(PENCERE_YOKLAMA);
      gecen += PENCERE_YOKLAMA;
    }
  }

  function _pencereSorgulaDugmesi(modal) {
    var dugmeler = modal.querySelectorAll("button,.dx-button,[role='button'],input[type='button']");
    for (var i = 0; i < dugmeler.length; i++) {
      var d = dugmeler[i];
      var metin = normalize(_gorunenMetin(d) || d.value || '');
      if (metin === 'sorgula' && gorunurMu(d) && _guvenliMi(d)) return d;
    }
    return null;
  }

  async function pencereTurleriniOku(modal, bekleme, turler) {
    var sonuclar = [];
    for (var i = 0; i < turler.length; i++) {
      if (durdur) break;
      var tur = turler[i];
      var kural = turKurali(tur);
      await carkiBekle(bekleme);
      var guncel = acikModal() || modal;
      if (kural && kural.sekme.length && sekmeyeTikla(guncel, kural.sekme)) {
        await carkiBekle(bekleme);
        await bekle(bekleme);
        guncel = acikModal() || guncel;
      }
      // The portal allows this query once in ten minutes: never pressed once a stop was asked for.
      if (durdur) break;
      var sorgula = _pencereSorgulaDugmesi(guncel);
      if (sorgula && gercekTikla(sorgula)) {
        await carkiBekle(bekleme);
        await bekle(bekleme);
        guncel = acikModal() || guncel;
      }
      if (durdur) break;
      var s = await senkron([tur], { kapsam: guncel });
      for (var k = 0; k < s.length; k++) sonuclar.push(s[k]);
    }
    return sonuclar;
  }

  function _derinSecenekleri(secenek) {
    var s = {};
    _anahtarlar(DERIN_VARSAYILAN).forEach(function (k) { s[k] = DERIN_VARSAYILAN[k]; });
    secenek = secenek && typeof secenek === 'object' ? secenek : {};
    _anahtarlar(secenek).forEach(function (k) {
      if (Object.prototype.hasOwnProperty.call(DERIN_VARSAYILAN, k)) s[k] = secenek[k];
    });
    return s;
  }

  // The rows asked for: each requested number (one string is a list of one) in the requested order, with
  // every row of the list that shows it — the same number at two courts is two cases — and the numbers
  // not in the list apart.
  function _istenenSatirlar(esaslar, satirlar, bulunamayan) {
    var liste = typeof esaslar === 'string' ? [esaslar] : esaslar;
    if (!Array.isArray(liste)) return satirlar.slice();
    var secilen = [];
    liste.map(function (e) { return typeof e === 'string' || typeof e === 'number' ? String(e).trim() : ''; })
      .filter(Boolean).forEach(function (istenen) {
        var aranan = _esasOf(istenen) || istenen;
        var bulunan = satirlar.filter(function (r) { return r.esas === aranan; });
        if (!bulunan.length) bulunamayan.push(istenen);
        bulunan.forEach(function (r) { if (secilen.indexOf(r) < 0) secilen.push(r); });
      });
    return secilen;
  }

  // Closes a window the tour left behind (one that opened after its row was given up on) before the
  // next row: a window that stays would make every following row read the wrong case. `artik` is the
  // window open now, if any.
  async function _artakalaniKapat(artik, baslangicta) {
    if (!artik || artik === baslangicta) return KAPANDI;
    modalKapat(artik);
    return _kapanmayiBekle(artik, KAPANMA_SINIRI);
  }

  // A row given up on may still get its window: the portal answers late. Watched for another soft limit
  // and closed when it comes, so that it is not taken for the next row's window or left over it.
  async function _gecPencereyiKapat(onceki, sinir) {
    for (var gecen = 0; gecen < sinir && !durdur; gecen += PENCERE_YOKLAMA) {
      var m = acikModal();
      if (m && m !== onceki) {
        modalKapat(m);
        return _kapanmayiBekle(m, KAPANMA_SINIRI);
      }
      await bekle(PENCERE_YOKLAMA);
    }
    return durdur ? KAPANIRKEN_DURDU : KAPANDI;
  }

  function _kapanmadiHatasi(sonuc, sira) {
    sonuc.hatalar.push('satır ' + sira + ': detay penceresi kapanmadı, tarama durduruldu');
    durdur = true;
  }

  function _mesgulHatasi(sonuc, sira) {
    sonuc.hatalar.push('satır ' + sira + ': portal ' + Math.round(CARK_MUTLAK_TAVAN / 1000) +
      ' sn boyunca meşgul kaldı, tarama durduruldu');
    durdur = true;
  }

  // A window's grid read short (its pager counts more rows than it showed) is carried like the sync
  // carries it: in the report, the errors and the status line.
  function _pencereEksigi(sonuc, sira, hedef, k) {
    if (!(k.eksik > 0)) return;
    sonuc.eksik += k.eksik;
    sonuc.eksikler.push({ satir: sira, esasNo: hedef.esas, kind: k.kind, okunan: k.okunan, toplam: k.toplam, eksik: k.eksik });
    sonuc.hatalar.push('satır ' + sira + ' · ' + k.kind + ': ' + k.okunan + '/' + k.toplam + ' okundu (' + k.eksik + ' eksik)');
  }

  async function _evrakOku(sonuc, sira, sinir) {
    try {
      var ev = await evrakIndir({ sinir: sinir });
      if (ev && ev.ok) {
        sonuc.evrak += Number(ev.indirilen) || 0;
        (ev.hatalar || []).slice(0, 2).forEach(function (h) { sonuc.hatalar.push('satır ' + sira + ' · evrak: ' + h); });
      } else if (ev) {
        sonuc.hatalar.push('satır ' + sira + ' · evrak: ' + (ev.error || 'başarısız'));
      }
    } catch (e) {
      sonuc.hatalar.push('satır ' + sira + ' · evrak: ' + _hataMetni(e));
    }
  }

  async function derinTara(secenek) {
    var s = _derinSecenekleri(secenek);
    var toplam = { taraflar: 0, safahat: 0, tahsilatlar: 0, evraklar: 0, hesap: 0 };
    var sonuc = { ok: true, dosya: 0, toplam: toplam, evrak: 0, bulunamayan: [], hatalar: [], durduruldu: false,
      sayfalama: null, eksik: 0, eksikler: [] };
    try { await tumunuGosterVeBekle(null); } catch (e) { /* read what is there */ }

    var liste = null;
    for (var deneme = 0; deneme < DERIN_LISTE_DENEME && !liste && !durdur; deneme++) {
      if (deneme) await bekle(DERIN_LISTE_ARALIGI);
      liste = _dosyaListesi();
    }
    if (!liste) {
      return { ok: false, error: 'Dosya listesi bulunamadı (' + _tani() + ')', dosya: 0, toplam: toplam, evrak: 0,
        bulunamayan: [], hatalar: [], durduruldu: durdur, sayfalama: null, eksik: 0, eksikler: [] };
    }
    SON_TABLO.dosyalar = liste;
    var satirlar = _listeSatirlari(liste);
    var rapor = sayfalamaRaporu('dosyalar', satirlar.length);
    sonuc.sayfalama = { toplam: rapor.toplam, okunan: rapor.okunan, eksik: rapor.eksik, tam: rapor.tam,
      dusukGuven: rapor.dusukGuven, uyari: rapor.uyari };

    var limit = Math.max(1, Math.min(Math.floor(Number(s.limit)) || 0, DERIN_AZAMI));
    var secilen = _istenenSatirlar(s.esaslar, satirlar, sonuc.bulunamayan).slice(0, limit);

    if (rapor.eksik > 0) sonuc.hatalar.push('liste eksik okundu: ' + rapor.uyari);
    if (sonuc.bulunamayan.length) {
      var ilkler = sonuc.bulunamayan.slice(0, HATA_LISTESI).join(', ');
      var fazla = sonuc.bulunamayan.length - HATA_LISTESI;
      sonuc.hatalar.push('listede bulunamayan dosya: ' + ilkler + (fazla > 0 ? ' (+' + fazla + ')' : ''));
    }

    var turler = Array.isArray(s.turler) && s.turler.length
      ? s.turler.filter(function (t) { return typeof t === 'string' && turKurali(t); })
      : MODAL_TURLERI;
    var yumusak = Math.max(Number(s.bekleme) || 0, PENCERE_ASGARI);
    var okumaBeklemesi = Math.max(600, Math.min(Number(s.bekleme) || 1200, 3000));
    var evrakSiniri = Math.floor(Number(s.evrak) || 0);
    // A window open before the tour is the lawyer's: it is never closed by the tour.
    var baslangicta = acikModal();
    var oncekiDosya = null;

    for (var n = 0; n < secilen.length && !durdur; n++) {
      var sira = n + 1;
      var hedef = secilen[n];
      // The window open before the click: the lawyer's, or none once a left-over one is closed.
      var onceki = acikModal();
      var artakalan = await _artakalaniKapat(onceki, baslangicta);
      if (artakalan === KAPANIRKEN_DURDU) break;
      if (artakalan === KAPANMADI) { _kapanmadiHatasi(sonuc, sira); break; }
      if (onceki !== baslangicta) onceki = acikModal();
      // Row elements go stale whenever a window closes: the row is found again by its case.
      var tazeListe = _dosyaListesi();
      var taze = tazeListe && hedef.esas ? _tazeSatir(tazeListe, hedef) : null;
      if (taze) hedef = { el: taze, esas: hedef.esas, birim: hedef.birim, sira: hedef.sira };
      var dugme = detayDugmesi(hedef.el);
      if (!dugme) {
        sonuc.hatalar.push('satır ' + sira + ': görüntüle düğmesi bulunamadı, atlandı');
        continue;
      }
      durum('Derin tarama: ' + sira + '/' + secilen.length + ' dosya…');
      if (!(await carkiBekle(CARK_MUTLAK_TAVAN))) { _mesgulHatasi(sonuc, sira); break; }
      // The spinner wait ends on a stop too: nothing is pressed after it.
      if (durdur) break;
      if (!gercekTikla(dugme)) {
        sonuc.hatalar.push('satır ' + sira + ': açılamadı');
        continue;
      }
      var bekleme = await _pencereBekle(onceki, oncekiDosya, yumusak);
      var modal = bekleme.modal;
      if (!modal) {
        if (bekleme.tavan) { _mesgulHatasi(sonuc, sira); break; }
        if (durdur) break;
        sonuc.hatalar.push('satır ' + sira + ': detay açılmadı');
        var gec = await _gecPencereyiKapat(onceki, yumusak);
        if (gec === KAPANIRKEN_DURDU) break;
        if (gec === KAPANMADI) { _kapanmadiHatasi(sonuc, sira); break; }
        continue;
      }
      var pencere = _pencereKimligi(modal);
      if (hedef.esas && pencere.esas && !_ayniDosya(pencere, hedef)) {
        sonuc.hatalar.push('satır ' + sira + ': açılan dosya (' + pencere.esas + ') beklenenden (' + hedef.esas +
          ') farklı, atlandı');
        modalKapat(modal);
        var yanlis = await _kapanmayiBekle(modal, YANLIS_PENCERE_SINIRI);
        if (yanlis === KAPANIRKEN_DURDU) break;
        if (yanlis === KAPANMADI) { _kapanmadiHatasi(sonuc, sira); break; }
        continue;
      }
      oncekiDosya = pencere.esas ? pencere : hedef.esas ? hedef : oncekiDosya;
      sonuc.dosya++;
      var okunan = await pencereTurleriniOku(modal, okumaBeklemesi, turler);
      okunan.forEach(function (k) {
        if (k.ok) {
          if (Object.prototype.hasOwnProperty.call(toplam, k.kind)) toplam[k.kind] += Number(k.saved) || 0;
        } else {
          sonuc.hatalar.push('satır ' + sira + ' · ' + k.kind + ': ' + (k.error || 'aktarılamadı'));
        }
        _pencereEksigi(sonuc, sira, hedef, k);
      });
      // The document download is a section of its own; without it a case's documents are left alone.
      if (evrakSiniri > 0 && !durdur && typeof evrakIndir === 'function') await _evrakOku(sonuc, sira, evrakSiniri);
      if (durdur) break;
      var kapanacak = acikModal() || modal;
      modalKapat(kapanacak);
      var kapanis = await _kapanmayiBekle(kapanacak, KAPANMA_SINIRI);
      if (kapanis === KAPANIRKEN_DURDU) break;
      if (kapanis === KAPANMADI) { _kapanmadiHatasi(sonuc, sira); break; }
      await bekle(SATIR_ARASI);
    }
    // A window that opened late for the last row goes too.
    if (!durdur && (await _artakalaniKapat(acikModal(), baslangicta)) === KAPANMADI) _kapanmadiHatasi(sonuc, secilen.length);
    sonuc.durduruldu = durdur;
    return sonuc;
  }

  function _derinDurumu(r) {
    if (!r.ok) return 'Derin tarama: ' + (r.error || 'başarısız');
    var metin = r.dosya + ' dosya tarandı · ' + _anahtarlar(r.toplam).map(function (k) {
      return k + ': ' + r.toplam[k];
    }).join(' · ');
    if (r.hatalar.length) metin += ' · ' + r.hatalar.length + ' uyarı';
    var sf = r.sayfalama;
    if (sf && sf.eksik > 0) metin += ' · ⚠ listede ' + sf.eksik + ' dosya okunamadı (' + sf.okunan + '/' + sf.toplam + ')';
    if (r.eksik > 0) metin += ' · ⚠ pencerelerde ' + r.eksik + ' kayıt okunamadı';
    return metin;
  }

  function calistirDerin(secenek) {
    return isYurut('derin', async function () {
      var r = await derinTara(secenek);
      durum(_derinDurumu(r));
      if (r.ok && ((r.sayfalama && r.sayfalama.eksik > 0) || r.eksik > 0)) _cubukRengi('#fef3c7', '#b45309');
      return r;
    }, 'Derin tarama…');
  }

  komutKaydet('derin', { sira: 20, calistir: function (d) { calistirDerin(_secenekler(d)); } });
