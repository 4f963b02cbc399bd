  // ---------------------------------------------------------------------------------------------------
  // Document download from the detail window: each document is fetched inside the portal's own login and
  // handed to the core over the loopback address, which writes it to the local vault only. Each document is
  // asked of the portal once: a link in the page is fetched directly; a tree leaf without one is selected
  // and the portal's own answer, copied by the page-world part (ui/page-world/), is taken. The portal's
  // download button is never pressed and nothing is opened in a new window or tab.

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
  var EVRAK_SURESI = 60000; // one document from the portal, answer and body together
  var ENGEL_PAYI = 30000;   // how long past a leaf's wait the page part keeps refusing new windows
  var BELGE_TIP = /(pdf|udf|tif|zip|rtf|octet-stream|msword|officedocument|opendocument|image\/|\/xml|\+xml|application\/(vnd\.|x-))/i;
  var HTML_TIP = /text\/html/i;
  var METIN_TIP = /(json|javascript|text\/(plain|html|css))/i;
  var XML_TIP = /xml/i;
  // The first bytes of the documents a portal serves: PDF, zip (office files, UDF), JPEG, PNG, GIF, TIFF
  // (both byte orders), RTF, the older office files.
  var BELGE_IMZALARI = [[0x25, 0x50, 0x44, 0x46], [0x50, 0x4b, 0x03, 0x04], [0xff, 0xd8, 0xff], [0x89, 0x50, 0x4e, 0x47],
    [0x47, 0x49, 0x46, 0x38], [0x49, 0x49, 0x2a, 0x00], [0x4d, 0x4d, 0x00, 0x2a], [0x7b, 0x5c, 0x72, 0x74, 0x66],
    [0xd0, 0xcf, 0x11, 0xe0]];
  var PORTAL_MESAJI_AZAMI = 120;
  // Names Windows keeps for devices, with or without an extension.
  var AYGIT_ADI = /^(con|prn|aux|nul|com\d|lpt\d)(\..*)?$/i;
  var UZANTI = /\.[A-Za-z][A-Za-z0-9]{0,7}$/;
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
  var PENCERE_DEGISTI = 'detay penceresi değişti veya kapandı';
  var ESAS_YOK = 'Açık detay penceresinde esas numarası okunamadı; evrak indirilmedi.';
  var DURDURULDU = 'durduruldu';

  // -- The portal's own document answers, copied by the page-world part for the tree's leaves.

  // The documents captured for the leaf being waited for, in order of arrival, and what the page part saw
  // instead of one (a web page, a file above the limit).
  var _yakalananlar = [];
  var _yakalananDurum = null;
  var YAKALANAN_AZAMI = 4;
  var BAGLANAMADI = 'yakalanan yanıt, portalın bu yaprak için yaptığı bir isteğe bağlanamadı';
  // When the current leaf was selected (this world's clock, the document's time origin; 0: none), and the
  // requests the browser saw start since then.
  var _yaprakBasi = 0;
  var _gorulenIstekler = [];
  var GORULEN_AZAMI = 200;
  // Counts the leaves as they are selected: an answer that arrives late belongs to the leaf whose selection
  // sent its request, never to the one being waited for now.
  var _yaprakSayaci = 0;

  function _bastanBaytlar(bayt, imza) {
    if (bayt.length < imza.length) return false;
    for (var i = 0; i < imza.length; i++) if (bayt[i] !== imza[i]) return false;
    return true;
  }

  // Text that is no document: a JSON or script answer, or a web page.
  function _metinGibi(bayt, tip) {
    var i = 0;
    while (i < bayt.length && i < 64 && (bayt[i] === 0x20 || bayt[i] === 0x09 || bayt[i] === 0x0a || bayt[i] === 0x0d)) i++;
    var ilk = bayt[i];
    if (ilk === 0x7b || ilk === 0x5b) return true;                       // '{' '['
    return ilk === 0x3c && !XML_TIP.test(tip);                            // '<' outside an XML document
  }

  // A document is what its first bytes say it is, or a document type whose body is not text.
  function belgeMi(arabellek, tip) {
    var bayt = new Uint8Array(arabellek, 0, Math.min(arabellek.byteLength, 64));
    for (var i = 0; i < BELGE_IMZALARI.length; i++) if (_bastanBaytlar(bayt, BELGE_IMZALARI[i])) return true;
    if (METIN_TIP.test(tip) || HTML_TIP.test(tip) || !BELGE_TIP.test(tip)) return false;
    return !_metinGibi(bayt, tip);
  }

  // The portal's own words from an error body: a JSON message field, or the text, shortened.
  function portalMesaji(arabellek) {
    var metin = '';
    try {
      metin = new TextDecoder().decode(new Uint8Array(arabellek, 0, Math.min(arabellek.byteLength, 2048)));
      var json = jsonOku(metin);
      var alan = ['message', 'mesaj', 'error', 'hata', 'detail', 'aciklama'].map(function (a) { return _kendi(json, a); })
        .filter(function (d) { return typeof d === 'string' && d; })[0];
      if (alan) metin = alan;
    } catch (e) { /* plain text */ }
    metin = metin.replace(/<[^>]*>/g, ' ').replace(/\s+/g, ' ').trim().slice(0, PORTAL_MESAJI_AZAMI);
    return metin || 'boş yanıt';
  }

  function _b64Baytlar(b64) {
    var ikili = atob(b64);
    var bayt = new Uint8Array(ikili.length);
    for (var i = 0; i < ikili.length; i++) bayt[i] = ikili.charCodeAt(i);
    return bayt.buffer;
  }

  // A message of the page part. Checked like any outside input: the leaf must be the one being waited for.
  // An answer that is no document is not taken.
  function _belgeGeldi(veri) {
    if (_kendi(veri, 'yaprak') !== _yaprakSayaci || !_yaprakSayaci) return;
    var tip = String(_kendi(veri, 'tip') || '');
    if (_kendi(veri, 'html') === true || _kendi(veri, 'buyuk') === true) {
      if (!_yakalananDurum) _yakalananDurum = { html: _kendi(veri, 'html') === true };
      return;
    }
    var b64 = _kendi(veri, 'b64');
    var adres = _kendi(veri, 'adres');
    if (typeof b64 !== 'string' || typeof adres !== 'string' || _yakalananlar.length >= YAKALANAN_AZAMI) return;
    var bayt = _b64Baytlar(b64);
    if (bayt.byteLength && !belgeMi(bayt, tip)) return;
    _yakalananlar.push({ bayt: bayt, tip: tip, adres: adres });
  }

  sayfadanDinle(KANAL_BELGE, _belgeGeldi);

  // Any portal script can send a capture for the leaf being waited for, with made-up bytes. A capture is
  // bound to a request the browser itself saw: one to the address the page part names, started after the
  // leaf was selected, and, where the browser tells the body's size (the portal's own origin), of the
  // captured size. The browser's own list of requests is read through an observer, which a full buffer of
  // the page's does not stop.
  function _istekleriGozle() {
    try {
      new PerformanceObserver(function (liste) {
        if (!_yaprakBasi) return;
        liste.getEntries().forEach(function (g) {
          if (_gorulenIstekler.length < GORULEN_AZAMI) {
            _gorulenIstekler.push({ ad: g.name, bas: g.startTime, boy: g.decodedBodySize || 0 });
          }
        });
      }).observe({ type: 'resource' });
    } catch (e) { /* no observer: no capture is bound, the leaves are reported */ }
  }

  _istekleriGozle();

  function _istekGoruldu(adres, boy) {
    return _gorulenIstekler.some(function (g) {
      return g.ad === adres && g.bas >= _yaprakBasi && (!g.boy || g.boy === boy);
    });
  }

  // The leaf's document: the first capture bound to a request the browser saw. An answer after it (the
  // viewer's metadata, say) never replaces it.
  function _yapraginBelgesi() {
    for (var i = 0; i < _yakalananlar.length; i++) {
      if (_istekGoruldu(_yakalananlar[i].adres, _yakalananlar[i].bayt.byteLength)) return _yakalananlar[i];
    }
    if (_yakalananDurum) throw new Error(_yakalananDurum.html ? OTURUM_DUSTU : 'dosya çok büyük');
    throw new Error(_yakalananlar.length ? BAGLANAMADI : 'indirme bağlantısı ve yanıtı yakalanamadı');
  }

  function _yakalamayiSifirla(basla) {
    _yakalananlar = [];
    _yakalananDurum = null;
    _gorulenIstekler = [];
    _yaprakBasi = basla ? performance.now() : 0;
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

  // A plain file name, the same on every path: the last part of a path only, no separators or control
  // characters, no leading dots, no device name, at most AD_AZAMI characters (the extension kept), never
  // empty.
  function dosyaAdi(ad) {
    var s = String(ad === undefined || ad === null ? '' : ad).split(/[\\/]/).pop();
    s = s.replace(DOSYA_ADI_DISI, '_').replace(/_{2,}/g, '_').replace(/^[._-]+/, '').replace(/[._-]+$/, '');
    if (AYGIT_ADI.test(s)) s = '_' + s;
    if (s.length > AD_AZAMI) {
      var uzanti = UZANTI.exec(s);
      var ek = uzanti ? uzanti[0] : '';
      s = s.slice(0, AD_AZAMI - ek.length) + ek;
    }
    return s || 'evrak';
  }

  // The name again with "-2", "-3" … before its extension when this run already stored one by that name:
  // two documents never land under one name in the core.
  function _tekAd(kullanilan, ad) {
    var aday = ad;
    for (var n = 2; kullanilan[aday.toLowerCase()]; n++) {
      var uzanti = UZANTI.exec(ad);
      var ek = uzanti ? uzanti[0] : '';
      aday = ad.slice(0, ad.length - ek.length).slice(0, AD_AZAMI - ek.length - 4) + '-' + n + ek;
    }
    kullanilan[aday.toLowerCase()] = true;
    return aday;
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

  // Fetches a document with the page's credentials, within EVRAK_SURESI and until a stop, and applies every
  // check before anything reaches the core. Throws the message that the caller reports.
  async function _belgeAl(adres) {
    var denetci = new AbortController();
    var sureDoldu = false;
    var zaman = setTimeout(function () { sureDoldu = true; denetci.abort(); }, EVRAK_SURESI);
    var izle = setInterval(function () { if (durdur) denetci.abort(); }, BEKLEME_ADIMI);
    try {
      var cevap = await fetch(adres, { credentials: 'include', signal: denetci.signal });
      if (!cevap.ok) throw new Error('portal ' + cevap.status);
      var tip = cevap.headers.get('content-type') || '';
      if (HTML_TIP.test(tip)) throw new Error(OTURUM_DUSTU);
      var boy = Number(cevap.headers.get('content-length'));
      if (boy > EVRAK_AZAMI_BAYT) throw new Error('dosya çok büyük (' + Math.round(boy / 1048576) + ' MB)');
      var okunan = await _sinirliOku(cevap);
      if (okunan.buyuk) throw new Error('dosya çok büyük');
      if (!okunan.bayt.byteLength) throw new Error('boş dosya');
      if (!belgeMi(okunan.bayt, tip)) throw new Error('portal dosya yerine hata döndü: ' + portalMesaji(okunan.bayt));
      return { bayt: okunan.bayt, tip: tip };
    } catch (e) {
      if (durdur) throw new Error(DURDURULDU);
      if (sureDoldu) throw new Error('portal ' + Math.round(EVRAK_SURESI / 1000) + ' sn içinde dosyayı vermedi');
      throw e;
    } finally {
      clearTimeout(zaman);
      clearInterval(izle);
    }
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

  // kullanilan: the names this run stored, lower-cased.
  async function _sakla(baglam, ad, belge, kunye, kullanilan) {
    var b64 = await _base64(belge.bayt);
    await agent('/uyap/evrak-indir', {
      method: 'POST',
      body: JSON.stringify({
        esasNo: baglam.esasNo, birim: baglam.birim, ad: _tekAd(kullanilan, dosyaAdi(ad)),
        mime: (belge.tip || '').split(';')[0].trim() || 'application/octet-stream',
        boyut: belge.bayt.byteLength, b64: b64, kunye: kunye,
      }),
    });
  }

  function _pencereGitti(sonuc) {
    sonuc.ok = false;
    sonuc.error = PENCERE_DEGISTI;
    sonuc.hatalar.push(PENCERE_DEGISTI);
    return sonuc;
  }

  function _sinir(deger, varsayilan) {
    var n = Math.floor(Number(deger));
    if (deger === undefined || deger === null || isNaN(n)) n = varsayilan;
    return Math.max(1, Math.min(n, EVRAK_UST_SINIR));
  }

  var PENCERE_YOK = 'Önce bir dosyanın detayını açın (Evrak sekmesi).';

  // Whether the detail window of the case being downloaded is still the open one. A case without a number
  // is no case: two windows that show none would pass for one.
  function _ayniPencere(baglam) {
    if (!baglam.esasNo) return false;
    var modal = acikModal();
    if (!modal) return false;
    var simdiki = modalBaglam(modal);
    return simdiki.esasNo === baglam.esasNo && simdiki.birim === baglam.birim;
  }

  function _esassiz(baglam) {
    return { ok: false, error: ESAS_YOK, esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: [ESAS_YOK] };
  }

  // The table's rows, each with its own details: a header-echo row is left out of both at once.
  function _satirlarVeKunyeler(tablo) {
    var basliklar = headersFor(tablo);
    var alanlar = mapHeaders(basliklar);
    var sonuc = [];
    govdeRowsFor(tablo).forEach(function (satir) {
      var hucreler = _satirHucreleri(satir);
      if (baslikYankisiMi(alanlar, hucreler)) return;
      sonuc.push({ satir: satir, kunye: rowToObject(alanlar, hucreler, basliklar) });
    });
    return sonuc;
  }

  // -- The table of older layouts.

  async function evrakIndir(secenek) {
    var s = secenek || {};
    try {
      var modal = acikModal();
      if (!modal) return { ok: false, error: PENCERE_YOK, indirilen: 0, atlanan: 0, hatalar: [PENCERE_YOK] };
      var baglam = modalBaglam(modal);
      if (!baglam.esasNo) return _esassiz(baglam);
      var kural = TUR_KURALI.evraklar;
      var panel = sekmePaneli(modal, kural.sekme);
      var tablo = (panel && pickDataTable(panel, kural.gerekli, kural.yasak)) ||
        pickDataTable(modal, kural.gerekli, kural.yasak);
      if (!tablo) {
        var agacSecenek = { bekleme: s.bekleme, sinir: s.sinir === undefined ? EVRAK_SINIRI : s.sinir };
        return await agactanIndir(agacSecenek);
      }
      var sonuc = { ok: true, esasNo: baglam.esasNo, indirilen: 0, atlanan: 0, hatalar: [] };
      var satirlar = _satirlarVeKunyeler(tablo).slice(0, _sinir(s.sinir, EVRAK_SINIRI));
      var kullanilan = Object.create(null);
      for (var i = 0; i < satirlar.length && !durdur; i++) {
        var sira = i + 1;
        if (i > 0 && !_ayniPencere(baglam)) return _pencereGitti(sonuc);
        var hedef = indirmeHedefi(satirlar[i].satir);
        if (!hedef) {
          sonuc.atlanan++;
          sonuc.hatalar.push('satır ' + sira + ': indirme bağlantısı bulunamadı');
          continue;
        }
        var kunye = satirlar[i].kunye;
        durum('Evrak indiriliyor: ' + sira + '/' + satirlar.length + '…');
        try {
          var belge = await _belgeAl(hedef.adres);
          var ad = hedef.ad || (kunye.evrakTuru || 'evrak') + '-' + (kunye.tarih || sira);
          await _sakla(baglam, ad, belge, kunye, kullanilan);
          sonuc.indirilen++;
        } catch (e) {
          sonuc.atlanan++;
          sonuc.hatalar.push('satır ' + sira + ': ' + _hataMetni(e));
        }
        await bekle(EVRAK_SATIR_ARASI);
      }
      if (durdur) sonuc.durduruldu = true;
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

  // While a leaf is selected, the portal may try to show the document in a new window or tab: the page part
  // refuses that for `sure` ms, or until told to stop, whichever comes first.
  function _yeniPencereEngeli(sure) {
    sayfayaGonder(KANAL_ENGEL, { acik: true, sure: sure });
  }

  function _yakalamaBitti() {
    _yaprakSayaci++;
    _yakalamayiSifirla(false);
    sayfayaGonder(KANAL_ENGEL, { acik: false });
  }

  async function agactanIndir(secenek) {
    var s = { sinir: AGAC_SINIRI, bekleme: EVRAK_BEKLEME };
    Object.keys(secenek || {}).forEach(function (k) { if (secenek[k] !== undefined) s[k] = secenek[k]; });
    var bekleme = Math.max(0, Number(s.bekleme) || 0);
    var modal = acikModal();
    if (!modal) return { ok: false, error: PENCERE_YOK, indirilen: 0, atlanan: 0, hatalar: [PENCERE_YOK] };
    sekmeyeTikla(modal, TUR_KURALI.evraklar.sekme);
    await uyapBekle(bekleme);
    // The case and its tree are read from one window, the one open after the wait: the window can change
    // while the tab loads.
    modal = acikModal();
    if (!modal) return { ok: false, error: PENCERE_YOK, indirilen: 0, atlanan: 0, hatalar: [PENCERE_YOK] };
    var baglam = modalBaglam(modal);
    if (!baglam.esasNo) return _esassiz(baglam);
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
    try {
      var cevap = await agent('/uyap/evrak-bilinen', {
        method: 'POST', body: JSON.stringify({ esasNo: baglam.esasNo, adlar: yapraklar.map(function (y) { return y.ad; }) }),
      });
      if (cevap && cevap.ok && Array.isArray(cevap.bilinen)) {
        cevap.bilinen.forEach(function (n) { if (Number.isInteger(n)) bilinen[n] = true; });
      }
    } catch (e) { /* every leaf is fetched; the vault removes duplicates by content */ }
    var yeniler = yapraklar.filter(function (y, i) { return !bilinen[i]; });
    sonuc.atlananBilinen = yapraklar.length - yeniler.length;
    if (!yeniler.length) {
      durum('Evraklar zaten kasada (' + sonuc.atlananBilinen + ' atlandı).');
      return sonuc;
    }
    yeniler = yeniler.slice(0, _sinir(s.sinir, AGAC_SINIRI));
    // Every step that files something under the case looks at the open window right before it.
    var ayniAgac = function () { return _ayniPencere(baglam) && kok.isConnected; };
    if (!ayniAgac()) return _pencereGitti(sonuc);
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
    // Leaf names can hold a client's name and the error list leaves this computer: leaves are numbered.
    var tekrarlar = yeniler.filter(function (y) { return y.tekrar > 0; }).length;
    if (tekrarlar) sonuc.hatalar.push(tekrarlar + ' yaprak başka bir yaprakla aynı adı taşıyor');
    var kullanilan = Object.create(null);
    try {
      for (var i = 0; i < yeniler.length && !durdur; i++) {
        var y = yeniler[i];
        // After the paced wait the window can be another case's, or gone: nothing is filed under the wrong one.
        if (!ayniAgac()) return _pencereGitti(sonuc);
        durum('Evrak indiriliyor: ' + (i + 1) + '/' + yeniler.length + '…');
        _yaprakSayaci++;
        _yakalamayiSifirla(true);
        try {
          var belge;
          var hedef = indirmeHedefi(y.dugum);
          if (hedef) {
            belge = await _belgeAl(hedef.adres);
          } else {
            var etiket = y.dugum.querySelector(':scope > .dx-treeview-item') || y.dugum;
            _yeniPencereEngeli(bekleme + YAPRAK_EK_BEKLEME + UYAP_TABAN_MS * 2 + ENGEL_PAYI);
            sayfayaGonder(KANAL_YAPRAK, { yaprak: _yaprakSayaci });
            yapragaTikla(etiket, kok);
            await uyapBekle(bekleme + YAPRAK_EK_BEKLEME);
            if (durdur) throw new Error(DURDURULDU);
            var y2 = _yapraginBelgesi();
            belge = { bayt: y2.bayt, tip: y2.tip };
          }
          if (!belge.bayt.byteLength) throw new Error('boş dosya');
          if (belge.bayt.byteLength > EVRAK_AZAMI_BAYT) throw new Error('dosya çok büyük');
          if (HTML_TIP.test(belge.tip)) throw new Error(OTURUM_DUSTU);
          // The leaf's wait or its fetch took time: the window is looked at again before the document is
          // filed under the case.
          if (!ayniAgac()) return _pencereGitti(sonuc);
          await _sakla(baglam, y.ad, belge, { evrakTuru: y.ad }, kullanilan);
          sonuc.indirilen++;
        } catch (e) {
          sonuc.atlanan++;
          sonuc.hatalar.push('yaprak #' + sonuc.atlanan + ': ' + _hataMetni(e));
        } finally {
          _yakalamaBitti();
        }
        if (!durdur) await uyapBekle(0);
      }
    } finally {
      _yakalamaBitti();
    }
    if (durdur) sonuc.durduruldu = true;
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

