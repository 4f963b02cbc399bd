  // ---------------------------------------------------------------------------------------------------
  // Document download from the detail window: each document is fetched inside the portal's own login and
  // handed to the core over the loopback address, which writes it to the local vault only. Each document is
  // asked of the portal once: a link in the page is fetched directly; a tree leaf without one is selected
  // and the portal's own answer is copied. The portal's download button is never pressed and nothing is
  // opened in a new window or tab.

  var EVRAK_AZAMI_BAYT = 25 * 1024 * 1024;
  var EVRAK_SINIRI = 10;
  var AGAC_SINIRI = 20;
  var EVRAK_UST_SINIR = 50;
  var EVRAK_BEKLEME = 1500;
  var EVRAK_SATIR_ARASI = 600;
  var YAPRAK_EK_BEKLEME = 600;
  var ACMA_TURU = 6;
  var ACMA_TURU_AZAMI = 12;
  var ACICI_AZAMI = 40;
  var ACICI_ARASI = 120;
  var AD_AZAMI = 120;
  var BELGE_TIP = /(pdf|udf|tif|zip|rtf|octet-stream|msword|officedocument|opendocument|image\/|\/xml|\+xml|application\/(vnd\.|x-))/i;
  var HTML_TIP = /text\/html/i;
  var AGAC_KOKU = ".dx-treeview, [role='tree'], .evrak-agac, .tree";
  var AGAC_ACICI = ".dx-treeview-toggle-item-visibility, [aria-expanded='false']," +
    ' .treeview-toggle, .toggle, .expander, .caret';
  var AGAC_DUGUM = "[role='treeitem'],.dx-treeview-node,.dx-treeview-item,li";
  var YAPRAK_TARIH = /\d{2}[./]\d{2}[./]\d{4}/;
  var EK_SAYISI = /\s*\(\s*\d+\s*ek\s*\)/i;
  var SAYAC_SONU = /\(\s*\d+\s*\)\s*$/;
  var KOK_KLASOR = /^(son\s+\d+\s+evrak|t[uü]m\s+evrak)/i;
  var ESAS_BASI = /^20\d{2}\s*\/\s*\d+/;
  var DOSYA_ADI_DISI = /[^A-Za-z0-9_çğıöşüÇĞİÖŞÜ.-]+/g;
  var OTURUM_DUSTU = 'portal dosya yerine sayfa döndü (oturum düşmüş olabilir)';

  // -- The portal's own document answers, copied for the tree's leaves.

  var _yakalananBelge = null;
  var _yakalayiciKurulu = false;
  // Counts the leaves as they are selected: an answer that arrives late belongs to the leaf whose selection
  // sent its request, never to the one being waited for now.
  var _yaprakSayaci = 0;

  function _belgeTipiMi(tip) {
    return !!tip && BELGE_TIP.test(tip) && !HTML_TIP.test(tip);
  }

  // An empty answer is kept too, so the leaf is reported as an empty document rather than as not captured.
  function _yakala(bayt, adres, tip, yaprak) {
    if (!bayt || yaprak !== _yaprakSayaci) return;
    _yakalananBelge = { bayt: bayt, adres: String(adres || ''), tip: tip || '', zaman: Date.now() };
  }

  // A document above the limit is noted by its size only: it is refused anyway, so it is never copied.
  function _buyukYakala(boyut, adres, tip, yaprak) {
    if (yaprak !== _yaprakSayaci) return;
    _yakalananBelge = { bayt: null, boyut: boyut, adres: String(adres || ''), tip: tip || '', zaman: Date.now() };
  }

  // Only reads: the page gets every answer unchanged. The reader's own calls to the core never pass here.
  function yakalayiciKur() {
    if (_yakalayiciKurulu) return;
    _yakalayiciKurulu = true;
    try {
      var asilFetch = window.fetch;
      if (typeof asilFetch === 'function') {
        window.fetch = function (girdi) {
          var sonuc = asilFetch.apply(this, arguments);
          var yaprak = _yaprakSayaci;
          try {
            var adres = typeof girdi === 'string' ? girdi : girdi && girdi.url ? girdi.url : String(girdi);
            if (String(adres).indexOf('127.0.0.1') < 0 && sonuc && typeof sonuc.then === 'function') {
              sonuc.then(function (cevap) {
                var tip = cevap.headers.get('content-type') || '';
                if (!_belgeTipiMi(tip)) return;
                var boy = Number(cevap.headers.get('content-length'));
                if (boy > EVRAK_AZAMI_BAYT) { _buyukYakala(boy, adres, tip, yaprak); return; }
                cevap.clone().arrayBuffer().then(function (b) { _yakala(b, adres, tip, yaprak); }, function () {});
              }, function () {});
            }
          } catch (e) { /* the page's call is unaffected */ }
          return sonuc;
        };
      }
    } catch (e) { /* only direct links work */ }
    try {
      var X = window.XMLHttpRequest;
      var asilAc = X.prototype.open;
      var asilGonder = X.prototype.send;
      X.prototype.open = function (yontem, adres) {
        try { this.__mrvUrl = String(adres); } catch (e) { /* not remembered */ }
        return asilAc.apply(this, arguments);
      };
      X.prototype.send = function () {
        try {
          var xhr = this;
          var yaprak = _yaprakSayaci;
          // A document announced above the limit is known as such from its headers, long before its body.
          xhr.addEventListener('readystatechange', function () {
            try {
              if (xhr.readyState !== 2) return;
              var tip = xhr.getResponseHeader('content-type') || '';
              var boy = Number(xhr.getResponseHeader('content-length'));
              if (_belgeTipiMi(tip) && boy > EVRAK_AZAMI_BAYT) _buyukYakala(boy, xhr.__mrvUrl, tip, yaprak);
            } catch (e) { /* not captured */ }
          });
          xhr.addEventListener('loadend', function () {
            try {
              var tip = xhr.getResponseHeader('content-type') || '';
              var yanit = xhr.response;
              var ikili = yanit && ((typeof Blob !== 'undefined' && yanit instanceof Blob) || yanit instanceof ArrayBuffer);
              // A viewer that asked for a file and got a page: the login has most likely expired.
              if (ikili && HTML_TIP.test(tip)) {
                if (yaprak !== _yaprakSayaci) return;
                _yakalananBelge = { bayt: new ArrayBuffer(0), adres: String(xhr.__mrvUrl || ''), tip: tip, zaman: Date.now(), html: true };
                return;
              }
              if (!_belgeTipiMi(tip) || !ikili) return;
              if (typeof Blob !== 'undefined' && yanit instanceof Blob) {
                if (yanit.size > EVRAK_AZAMI_BAYT) { _buyukYakala(yanit.size, xhr.__mrvUrl, tip, yaprak); return; }
                yanit.arrayBuffer().then(function (b) { _yakala(b, xhr.__mrvUrl, tip, yaprak); }, function () {});
              } else if (yanit instanceof ArrayBuffer) {
                if (yanit.byteLength > EVRAK_AZAMI_BAYT) _buyukYakala(yanit.byteLength, xhr.__mrvUrl, tip, yaprak);
                else _yakala(yanit.slice(0), xhr.__mrvUrl, tip, yaprak);
              }
            } catch (e) { /* not captured */ }
          });
        } catch (e) { /* not captured */ }
        return asilGonder.apply(this, arguments);
      };
    } catch (e) { /* only direct links work */ }
  }

  // -- Download targets, fetching and storing.

  function _adres(ham) {
    try {
      var u = new URL(String(ham), document.baseURI);
      return u.protocol === 'http:' || u.protocol === 'https:' ? u.href : null;
    } catch (e) {
      return null;
    }
  }

  function indirmeHedefi(el) {
    try {
      var bag = el.matches('a[href]') ? el : el.querySelector('a[href]');
      if (bag) {
        var href = (bag.getAttribute('href') || '').trim();
        if (href && href !== '#' && !/^javascript:/i.test(href)) {
          var a = _adres(href);
          if (a) return { adres: a, ad: bag.getAttribute('download') || '' };
        }
      }
      var nitelikler = ['data-url', 'data-href', 'data-dosya-url'];
      for (var i = 0; i < nitelikler.length; i++) {
        var sahip = el.hasAttribute(nitelikler[i]) ? el : el.querySelector('[' + nitelikler[i] + ']');
        if (!sahip) continue;
        var d = _adres(sahip.getAttribute(nitelikler[i]));
        if (d) return { adres: d, ad: '' };
      }
      var tik = el.hasAttribute('onclick') ? el : el.querySelector('[onclick]');
      if (tik) {
        var m = /(['"])((?:\/|https?:\/)[^'"]*)\1/.exec(tik.getAttribute('onclick') || '');
        var o = m && _adres(m[2]);
        if (o) return { adres: o, ad: '' };
      }
    } catch (e) { /* none */ }
    return null;
  }

  function dosyaAdi(ad) {
    return String(ad).replace(DOSYA_ADI_DISI, '_');
  }

  // Reads a body up to the limit: a document that grows past it is abandoned, not buffered whole.
  async function _sinirliOku(cevap) {
    if (!cevap.body || typeof cevap.body.getReader !== 'function') {
      var hepsi = await cevap.arrayBuffer();
      return hepsi.byteLength > EVRAK_AZAMI_BAYT ? { buyuk: true } : { bayt: hepsi };
    }
    var okuyucu = cevap.body.getReader();
    var parcalar = [];
    var toplam = 0;
    for (;;) {
      var p = await okuyucu.read();
      if (p.done) break;
      toplam += p.value.byteLength;
      if (toplam > EVRAK_AZAMI_BAYT) {
        try { okuyucu.cancel(); } catch (e) { /* gone */ }
        return { buyuk: true };
      }
      parcalar.push(p.value);
    }
    var bayt = new Uint8Array(toplam);
    var yer = 0;
    parcalar.forEach(function (c) { bayt.set(c, yer); yer += c.byteLength; });
    return { bayt: bayt.buffer };
  }

  // Fetches a document with the page's credentials and applies every check before anything reaches the
  // core. Throws the message that the caller reports.
  async function _belgeAl(adres) {
    var cevap = await _fetch(adres, { credentials: 'include' });
    if (!cevap.ok) throw new Error('portal ' + cevap.status);
    var tip = cevap.headers.get('content-type') || '';
    if (HTML_TIP.test(tip)) throw new Error(OTURUM_DUSTU);
    var boy = Number(cevap.headers.get('content-length'));
    if (boy > EVRAK_AZAMI_BAYT) throw new Error('dosya çok büyük (' + Math.round(boy / 1048576) + ' MB)');
    var okunan = await _sinirliOku(cevap);
    if (okunan.buyuk) throw new Error('dosya çok büyük');
    if (!okunan.bayt.byteLength) throw new Error('boş dosya');
    return { bayt: okunan.bayt, tip: tip };
  }

  function _base64(bayt) {
    return new Promise(function (tamam, hata) {
      try {
        var okuyucu = new FileReader();
        okuyucu.onload = function () {
          var s = String(okuyucu.result || '');
          tamam(s.slice(s.indexOf(',') + 1));
        };
        okuyucu.onerror = function () { hata(new Error('dosya okunamadı')); };
        okuyucu.readAsDataURL(new Blob([bayt]));
      } catch (e) {
        hata(new Error('dosya okunamadı'));
      }
    });
  }

  async function _sakla(baglam, ad, belge, kunye) {
    var b64 = await _base64(belge.bayt);
    await agent('/uyap/evrak-indir', {
      method: 'POST',
      body: JSON.stringify({
        esasNo: baglam.esasNo, birim: baglam.birim, ad: ad,
        mime: (belge.tip || '').split(';')[0].trim() || 'application/octet-stream',
        boyut: belge.bayt.byteLength, b64: b64, kunye: kunye,
      }),
    });
  }

  function _sinir(deger, varsayilan) {
    var n = Math.floor(Number(deger));
    if (deger === undefined || deger === null || isNaN(n)) n = varsayilan;
    return Math.max(1, Math.min(n, EVRAK_UST_SINIR));
  }

  var PENCERE_YOK = 'Önce bir dosyanın detayını açın (Evrak sekmesi).';

  // -- The table of older layouts.

  async function evrakIndir(secenek) {
    var s = secenek || {};
    try {
      var modal = acikModal();
      if (!modal) return { ok: false, error: PENCERE_YOK, indirilen: 0, atlanan: 0, hatalar: [PENCERE_YOK] };
      var baglam = modalBaglam(modal);
      var kural = TUR_KURALI.evraklar;
      var panel = sekmePaneli(modal, kural.sekme);
      var tablo = (panel && pickDataTable(panel, kural.gerekli, kural.yasak)) ||
        pickDataTable(modal, kural.gerekli, kural.yasak);
      if (!tablo) {
        var agacSecenek = { bekleme: s.bekleme, sinir: s.sinir === undefined ? EVRAK_SINIRI : s.sinir };
        return await agactanIndir(agacSecenek);
      }
      var sonuc = { ok: true, esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: [] };
      var satirlar = govdeRowsFor(tablo).slice(0, _sinir(s.sinir, EVRAK_SINIRI));
      var nesneler = tableToObjects(tablo);
      for (var i = 0; i < satirlar.length && !durdur; i++) {
        var sira = i + 1;
        var hedef = indirmeHedefi(satirlar[i]);
        if (!hedef) {
          sonuc.atlanan++;
          sonuc.hatalar.push('satır ' + sira + ': indirme bağlantısı bulunamadı');
          continue;
        }
        var kunye = nesneler[i] || {};
        durum('Evrak indiriliyor: ' + sira + '/' + satirlar.length + '…');
        try {
          var belge = await _belgeAl(hedef.adres);
          var ad = hedef.ad || dosyaAdi((kunye.evrakTuru || 'evrak') + '-' + (kunye.tarih || sira));
          await _sakla(baglam, ad, belge, kunye);
          sonuc.indirilen++;
        } catch (e) {
          sonuc.atlanan++;
          sonuc.hatalar.push('satır ' + sira + ': ' + _hataMetni(e));
        }
        await bekle(EVRAK_SATIR_ARASI);
      }
      return sonuc;
    } catch (e) {
      return { ok: false, error: _hataMetni(e), indirilen: 0, atlanan: 0, hatalar: [_hataMetni(e)] };
    }
  }

  // -- The tree of the current portal.

  function _agacKoku(kapsam) {
    var kok = kapsam.querySelector(AGAC_KOKU);
    if (kok) return kok;
    var adaylar = kapsam.querySelectorAll('div,ul,li,span');
    for (var i = 0; i < adaylar.length; i++) {
      var metin = normalize(adaylar[i].textContent);
      if (metin.indexOf('tum evrak') >= 0 && metin.length < 400) return adaylar[i].parentElement || adaylar[i];
    }
    return null;
  }

  function _acikMi(el) {
    return el.getAttribute('aria-expanded') === 'true' || el.classList.contains('dx-treeview-toggle-item-visibility-opened');
  }

  // Expands closed folders pass by pass; a lazy folder shows its children only once opened.
  async function _agaciAc(kok, bekleme) {
    for (var tur = 0; tur < Math.max(1, Math.min(ACMA_TURU, ACMA_TURU_AZAMI)) && !durdur; tur++) {
      var acicilar = [];
      var adaylar = kok.querySelectorAll(AGAC_ACICI);
      for (var i = 0; i < adaylar.length && acicilar.length < ACICI_AZAMI; i++) {
        var a = adaylar[i];
        if (_acikMi(a)) continue;
        // A click on a node selects it (and a selected leaf loads into the viewer): use its own triangle.
        if (a.matches(AGAC_DUGUM)) {
          var ucgen = a.querySelector(':scope > .dx-treeview-toggle-item-visibility, :scope > .treeview-toggle, :scope > .toggle, :scope > .expander, :scope > .caret');
          if (ucgen) {
            if (_acikMi(ucgen)) continue;
            a = ucgen;
          }
        }
        if (acicilar.indexOf(a) < 0) acicilar.push(a);
      }
      if (!acicilar.length) return;
      for (var j = 0; j < acicilar.length && !durdur; j++) {
        gercekTikla(acicilar[j]);
        await bekle(ACICI_ARASI);
      }
      await bekle(Math.max(400, Math.min(bekleme, 1500)));
    }
  }

  function _adUygunMu(ad) {
    return ad.length >= 3 && ad.length <= 200 && !KOK_KLASOR.test(normalize(ad)) && !SAYAC_SONU.test(ad) &&
      !ESAS_BASI.test(ad);
  }

  // The outermost node under the root: the same document sits under "recent" and under "all".
  function _ustKlasor(el, kok) {
    var ust = null;
    for (var e = el.parentElement; e && e !== kok; e = e.parentElement) if (e.matches(AGAC_DUGUM)) ust = e;
    return ust;
  }

  function yapraklariTopla(kok) {
    var yapraklar = [];
    var gorulen = Object.create(null);
    function ekle(ad, dugum) {
      var klasor = _ustKlasor(dugum, kok);
      var onceki = gorulen[ad];
      if (onceki) {
        // The same name under another top folder is the same document listed twice; under the same top
        // folder it is another document with the same name, kept and reported.
        if (onceki.klasorler.indexOf(klasor) < 0) { onceki.klasorler.push(klasor); return; }
        onceki.tekrar++;
      } else {
        gorulen[ad] = { klasorler: [klasor], tekrar: 0 };
      }
      yapraklar.push({ ad: ad, dugum: dugum, tekrar: gorulen[ad].tekrar });
    }
    var dxDugumler = kok.querySelectorAll('.dx-treeview-node');
    for (var i = 0; i < dxDugumler.length; i++) {
      var dugum = dxDugumler[i];
      var etiket = dugum.querySelector(':scope > .dx-treeview-item') || dugum.querySelector('.dx-treeview-item');
      if (!etiket) continue;
      var metin = (etiket.textContent || '').replace(/\s+/g, ' ').trim();
      var ekli = EK_SAYISI.test(metin);
      if (dugum.querySelector('.dx-treeview-node') && !ekli) continue;
      var ad = metin.replace(EK_SAYISI, '').trim();
      if (_adUygunMu(ad)) ekle(ad, dugum);
    }
    if (yapraklar.length) return yapraklar;
    var dugumler = kok.querySelectorAll(AGAC_DUGUM);
    for (var j = 0; j < dugumler.length; j++) {
      var d = dugumler[j];
      var m = (d.textContent || '').replace(/\s+/g, ' ').trim();
      if (m.length > 200 || SAYAC_SONU.test(m) || d.querySelector(AGAC_DUGUM) || !YAPRAK_TARIH.test(m)) continue;
      ekle(m, d);
    }
    return yapraklar;
  }

  // While a leaf is selected, the portal may try to show the document in a new window or tab: the scan
  // never lets it.
  function _yeniPencereEngeli() {
    var asilAc = window.open;
    var tikEngeli = function (olay) {
      var bag = olay.target && olay.target.closest && olay.target.closest('a[href]');
      if (bag && (bag.hasAttribute('download') || (bag.getAttribute('target') || '_self') !== '_self')) olay.preventDefault();
    };
    try { window.open = function () { return null; }; } catch (e) { /* left as it is */ }
    document.addEventListener('click', tikEngeli, true);
    return function kaldir() {
      try { window.open = asilAc; } catch (e) { /* left as it is */ }
      document.removeEventListener('click', tikEngeli, true);
    };
  }

  async function agactanIndir(secenek) {
    var s = { sinir: AGAC_SINIRI, bekleme: EVRAK_BEKLEME };
    Object.keys(secenek || {}).forEach(function (k) { if (secenek[k] !== undefined) s[k] = secenek[k]; });
    var bekleme = Math.max(0, Number(s.bekleme) || 0);
    var modal = acikModal();
    if (!modal) return { ok: false, error: PENCERE_YOK, indirilen: 0, atlanan: 0, hatalar: [PENCERE_YOK] };
    yakalayiciKur();
    sekmeyeTikla(modal, TUR_KURALI.evraklar.sekme);
    var baglam = modalBaglam(modal);
    await uyapBekle(bekleme);
    modal = acikModal() || modal;
    var panel = sekmePaneli(modal, TUR_KURALI.evraklar.sekme);
    var kok = (panel && _agacKoku(panel)) || _agacKoku(modal);
    var sonuc = { ok: true, esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: [], bulunan: 0, atlananBilinen: 0 };
    if (!kok) return { ok: false, error: 'Evrak ağacı bulunamadı.', esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: ['Evrak ağacı bulunamadı.'] };
    await _agaciAc(kok, bekleme);
    var yapraklar = yapraklariTopla(kok);
    sonuc.bulunan = yapraklar.length;
    if (!yapraklar.length) {
      var hata = 'Evrak ağacında yaprak bulunamadı (düğüm=' + kok.querySelectorAll(AGAC_DUGUM).length + ')';
      return { ok: false, error: hata, esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: [hata], bulunan: 0, atlananBilinen: 0 };
    }
    var bilinen = {};
    if (baglam.esasNo) {
      try {
        var cevap = await agent('/uyap/evrak-bilinen', {
          method: 'POST', body: JSON.stringify({ esasNo: baglam.esasNo, adlar: yapraklar.map(function (y) { return y.ad; }) }),
        });
        if (cevap && cevap.ok && Array.isArray(cevap.bilinen)) {
          cevap.bilinen.forEach(function (n) { if (Number.isInteger(n)) bilinen[n] = true; });
        }
      } catch (e) { /* every leaf is fetched; the vault removes duplicates by content */ }
    }
    var yeniler = yapraklar.filter(function (y, i) { return !bilinen[i]; });
    sonuc.atlananBilinen = yapraklar.length - yeniler.length;
    if (!yeniler.length) {
      durum('Evraklar zaten kasada (' + sonuc.atlananBilinen + ' atlandı).');
      return sonuc;
    }
    yeniler = yeniler.slice(0, _sinir(s.sinir, AGAC_SINIRI));
    if (baglam.esasNo) {
      try {
        await agent('/uyap/veri', {
          method: 'POST',
          body: JSON.stringify({
            kind: 'evraklar',
            items: yapraklar.map(function (y) {
              var t = YAPRAK_TARIH.exec(y.ad);
              return { esasNo: baglam.esasNo, birim: baglam.birim, evrakTuru: y.ad, tarih: t ? t[0] : '' };
            }),
          }),
        });
      } catch (e) {
        sonuc.hatalar.push('evrak künyesi aktarılamadı: ' + _hataMetni(e));
      }
    }
    // Leaf names can hold a client's name and the error list leaves this computer: leaves are numbered.
    var tekrarlar = yeniler.filter(function (y) { return y.tekrar > 0; }).length;
    if (tekrarlar) sonuc.hatalar.push(tekrarlar + ' yaprak başka bir yaprakla aynı adı taşıyor');
    var kaldir = _yeniPencereEngeli();
    try {
      for (var i = 0; i < yeniler.length && !durdur; i++) {
        var y = yeniler[i];
        durum('Evrak indiriliyor: ' + (i + 1) + '/' + yeniler.length + '…');
        _yaprakSayaci++;
        _yakalananBelge = null;
        try {
          var belge;
          var hedef = indirmeHedefi(y.dugum);
          if (hedef) {
            belge = await _belgeAl(hedef.adres);
          } else {
            var etiket = y.dugum.querySelector(':scope > .dx-treeview-item') || y.dugum;
            gercekTikla(etiket);
            await uyapBekle(bekleme + YAPRAK_EK_BEKLEME);
            var y2 = _yakalananBelge;
            if (!y2) throw new Error('indirme bağlantısı ve yanıtı yakalanamadı');
            if (y2.html) throw new Error(OTURUM_DUSTU);
            if (y2.bayt === null) throw new Error('dosya çok büyük');
            belge = { bayt: y2.bayt, tip: y2.tip };
          }
          if (!belge.bayt.byteLength) throw new Error('boş dosya');
          if (belge.bayt.byteLength > EVRAK_AZAMI_BAYT) throw new Error('dosya çok büyük');
          if (HTML_TIP.test(belge.tip)) throw new Error(OTURUM_DUSTU);
          await _sakla(baglam, dosyaAdi(y.ad).slice(0, AD_AZAMI), belge, { evrakTuru: y.ad });
          sonuc.indirilen++;
        } catch (e) {
          sonuc.atlanan++;
          sonuc.hatalar.push('yaprak #' + sonuc.atlanan + ': ' + _hataMetni(e));
        }
        if (!durdur) await uyapBekle(0);
      }
    } finally {
      kaldir();
    }
    return sonuc;
  }

  function calistirEvrak(secenek) {
    return isYurut('evrak', async function () {
      var sonuc = await evrakIndir(secenek || {});
      if (sonuc.ok && !sonuc.indirilen && !sonuc.atlanan && sonuc.atlananBilinen) {
        durum('Evraklar zaten kasada (' + sonuc.atlananBilinen + ' atlandı).');
      } else if (sonuc.ok) {
        durum(sonuc.indirilen + ' evrak kasanıza indirildi' + (sonuc.atlanan ? ' · ' + sonuc.atlanan + ' atlandı' : ''));
      } else {
        durum('Evrak: ' + (sonuc.error || 'başarısız'));
      }
      return sonuc;
    }, 'Evrak indiriliyor…');
  }

  komutKaydet('evrak_indir', { sira: 40, calistir: function (d) { calistirEvrak(_secenekler(d)); } });

