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
  var DETAY_TERCIH = /(goruntule|goster|detay|incele|dosyayi ac|dosya ac|pencere gorunumu|fa eye|bi eye|fa search|fa folder open|icon eye|glyphicon eye)/;
  var DETAY_YEDEK = /kart gorunumu/;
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

  // The case number of each row, read from the same canonical rows the sync sends.
  function _esasOkuyucu(tablo) {
    var basliklar = headersFor(tablo);
    var alanlar = mapHeaders(basliklar);
    return function (el) { return _esasOf(rowToObject(alanlar, _satirHucreleri(el), basliklar).esasNo); };
  }

  // The list's rows with their case numbers and places.
  function _listeSatirlari(tablo) {
    var esasi = _esasOkuyucu(tablo);
    return govdeRowsFor(tablo).map(function (el, sira) {
      return { el: el, esas: esasi(el), sira: sira };
    });
  }

  // The redrawn list's row for a case: the row at the case's old place when it still shows that case (a
  // closed window leaves the list in its order), else the first row showing it. Reading one row rather
  // than the whole list keeps each step of a long tour short.
  function _tazeSatir(tablo, esas, sira) {
    var esasi = _esasOkuyucu(tablo);
    var satirlar = govdeRowsFor(tablo);
    if (sira < satirlar.length && esasi(satirlar[sira]) === esas) return satirlar[sira];
    for (var i = 0; i < satirlar.length; i++) if (esasi(satirlar[i]) === esas) return satirlar[i];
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
  // does not show the previous case. The elapsed time counts on every poll, so a spinner that never stops
  // ends the wait at the absolute cap.
  async function _pencereBekle(onceki, oncekiEsas, yumusak) {
    var gecen = 0;
    for (;;) {
      if (durdur) return { modal: null, tavan: false };
      var m = acikModal();
      if (m && m !== onceki) {
        var esas = modalBaglam(m).esasNo;
        if (!esas || !oncekiEsas || esas !== oncekiEsas) return { modal: m, tavan: false };
      }
      var cark = carkDonuyorMu();
      if (!cark && gecen >= yumusak) return { modal: null, tavan: false };
      if (gecen >= Math.max(yumusak, CARK_MUTLAK_TAVAN)) return { modal: null, tavan: true };
      await bekle(PENCERE_YOKLAMA);
      gecen += PENCERE_YOKLAMA;
    }
  }

  // Waits for the window to go: closed when no window is open, or another one is. Escape is sent once,
  // never into a busy portal.
  async function _kapanmayiBekle(modal, sinir) {
    var gecen = 0;
    var escGitti = false;
    for (;;) {
      var acik = acikModal();
      if (!acik || acik !== modal) return true;
      if (durdur) return false;
      var cark = carkDonuyorMu();
      if (!cark && gecen >= sinir) return false;
      if (gecen >= Math.max(sinir, CARK_MUTLAK_TAVAN)) return false;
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
      var sorgula = _pencereSorgulaDugmesi(guncel);
      if (sorgula && gercekTikla(sorgula)) {
        await carkiBekle(bekleme);
        await bekle(bekleme);
        guncel = acikModal() || guncel;
      }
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

  async function derinTara(secenek) {
    var s = _derinSecenekleri(secenek);
    var toplam = { taraflar: 0, safahat: 0, tahsilatlar: 0, evraklar: 0, hesap: 0 };
    var sonuc = { ok: true, dosya: 0, toplam: toplam, evrak: 0, bulunamayan: [], hatalar: [], durduruldu: false, sayfalama: null };
    try { await tumunuGosterVeBekle(null); } catch (e) { /* read what is there */ }

    var liste = null;
    for (var deneme = 0; deneme < DERIN_LISTE_DENEME && !liste && !durdur; deneme++) {
      if (deneme) await bekle(DERIN_LISTE_ARALIGI);
      liste = _dosyaListesi();
    }
    if (!liste) {
      return { ok: false, error: 'Dosya listesi bulunamadı (' + _tani() + ')', dosya: 0, toplam: toplam, evrak: 0,
        bulunamayan: [], hatalar: [], durduruldu: durdur, sayfalama: null };
    }
    SON_TABLO.dosyalar = liste;
    var satirlar = _listeSatirlari(liste);
    var rapor = sayfalamaRaporu('dosyalar', satirlar.length);
    sonuc.sayfalama = { toplam: rapor.toplam, okunan: rapor.okunan, eksik: rapor.eksik, tam: rapor.tam,
      dusukGuven: rapor.dusukGuven, uyari: rapor.uyari };

    var limit = Math.max(1, Math.min(Math.floor(Number(s.limit)) || 0, DERIN_AZAMI));
    var secilen = [];
    if (Array.isArray(s.esaslar)) {
      s.esaslar.map(function (e) { return String(e === null || e === undefined ? '' : e).trim(); })
        .filter(Boolean).forEach(function (istenen) {
          var aranan = _esasOf(istenen) || istenen;
          var bulunan = null;
          for (var i = 0; i < satirlar.length; i++) if (satirlar[i].esas === aranan) { bulunan = satirlar[i]; break; }
          if (bulunan) secilen.push(bulunan);
          else sonuc.bulunamayan.push(istenen);
        });
    } else {
      secilen = satirlar.slice();
    }
    secilen = secilen.slice(0, limit);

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
    var oncekiEsas = '';

    for (var n = 0; n < secilen.length; n++) {
      if (durdur) break;
      var sira = n + 1;
      var hedef = secilen[n];
      // Row elements go stale whenever a window closes: the row is found again by its case number.
      var tazeListe = _dosyaListesi();
      var taze = tazeListe && hedef.esas ? _tazeSatir(tazeListe, hedef.esas, hedef.sira) : null;
      if (taze) hedef = { el: taze, esas: hedef.esas, sira: hedef.sira };
      var dugme = detayDugmesi(hedef.el);
      if (!dugme) {
        sonuc.hatalar.push('satır ' + sira + ': görüntüle düğmesi bulunamadı, atlandı');
        continue;
      }
      var onceki = acikModal();
      durum('Derin tarama: ' + sira + '/' + secilen.length + ' dosya…');
      if (!(await carkiBekle(CARK_MUTLAK_TAVAN))) {
        sonuc.hatalar.push('satır ' + sira + ': portal ' + Math.round(CARK_MUTLAK_TAVAN / 1000) +
          ' sn boyunca meşgul kaldı, tarama durduruldu');
        durdur = true;
        break;
      }
      if (!gercekTikla(dugme)) {
        sonuc.hatalar.push('satır ' + sira + ': açılamadı');
        continue;
      }
      var bekleme = await _pencereBekle(onceki, oncekiEsas, yumusak);
      var modal = bekleme.modal;
      if (!modal) {
        if (bekleme.tavan) {
          sonuc.hatalar.push('satır ' + sira + ': portal ' + Math.round(CARK_MUTLAK_TAVAN / 1000) +
            ' sn boyunca meşgul kaldı, tarama durduruldu');
          durdur = true;
          break;
        }
        if (durdur) break;
        sonuc.hatalar.push('satır ' + sira + ': detay açılmadı');
        continue;
      }
      var pencereEsas = _esasOf(modalBaglam(modal).esasNo);
      if (hedef.esas && pencereEsas && pencereEsas !== hedef.esas) {
        sonuc.hatalar.push('satır ' + sira + ': açılan dosya (' + pencereEsas + ') beklenenden (' + hedef.esas +
          ') farklı, atlandı');
        modalKapat(modal);
        await _kapanmayiBekle(modal, YANLIS_PENCERE_SINIRI);
        continue;
      }
      oncekiEsas = pencereEsas || hedef.esas || oncekiEsas;
      sonuc.dosya++;
      var okunan = await pencereTurleriniOku(modal, okumaBeklemesi, turler);
      okunan.forEach(function (k) {
        if (k.ok) {
          if (Object.prototype.hasOwnProperty.call(toplam, k.kind)) toplam[k.kind] += Number(k.saved) || 0;
        } else {
          sonuc.hatalar.push('satır ' + sira + ' · ' + k.kind + ': ' + (k.error || 'aktarılamadı'));
        }
      });
      var evrakSiniri = Math.floor(Number(s.evrak) || 0);
      // The document download is a section of its own; without it a case's documents are left alone.
      if (evrakSiniri > 0 && !durdur && typeof evrakIndir === 'function') {
        try {
          var ev = await evrakIndir({ sinir: evrakSiniri });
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
      var kapanacak = acikModal() || modal;
      modalKapat(kapanacak);
      if (!(await _kapanmayiBekle(kapanacak, KAPANMA_SINIRI))) {
        if (durdur && !acikModal()) break;
        sonuc.hatalar.push('satır ' + sira + ': detay penceresi kapanmadı, tarama durduruldu');
        durdur = true;
        break;
      }
      await bekle(SATIR_ARASI);
    }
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
    return metin;
  }

  function calistirDerin(secenek) {
    return isYurut('derin', async function () {
      var r = await derinTara(secenek);
      durum(_derinDurumu(r));
      if (r.ok && r.sayfalama && r.sayfalama.eksik > 0) _cubukRengi('#fef3c7', '#b45309');
      return r;
    }, 'Derin tarama…');
  }

  komutKaydet('derin', { sira: 20, calistir: function (d) { calistirDerin(_secenekler(d)); } });
