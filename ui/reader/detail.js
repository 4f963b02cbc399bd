  // ---------------------------------------------------------------------------------------------------
  // The detail window and its tabs.

  var MODAL_SECICILER = ".modal.show,.modal.in,.modal[style*='display: block'],.modal[style*='display:block']," +
    "[role='dialog'],.ui-dialog,.p-dialog,.ui-widget-overlay + div,dialog[open]," +
    '.dx-overlay-content,.dx-popup-content';
  var BALON_SINIF = ['dx-popover', 'dx-tooltip', 'dx-context-menu', 'dx-toast', 'dx-dropdowneditor-overlay'];
  var BALON_KATMAN_ADI = /(bildirim|notification|toast|hatirlat|popover|tooltip)/i;
  var SEKME_SERIDI = ".dx-tabpanel, .dx-tabs, .dx-tab, .nav-tabs, [role='tablist'], [role='tab']";
  var PENCERE_KIMLIGI = ".dx-popup-normal, .modal.show, .modal.in, [role='dialog']," +
    ' dialog[open], .ui-dialog, .p-dialog';
  var PENCERE_BASLIGI = '.dx-popup-title, .modal-title, .ui-dialog-title, .p-dialog-title';
  var AGAC = ".dx-treeview, [role='tree']";
  var MODAL_ESIK = 2;
  var RE_ESAS = /(20\d{2})\s*\/\s*(\d{1,6})/;
  var RE_BIRIM = /(mahkemesi|mudurlugu|dairesi|baskanligi|hakimligi|savciligi|bassavciligi|komisyonu|noterligi)/;
  var BASLIK_ADAYI = '.dx-popup-title .dx-toolbar-label, .dx-popup-title, .dx-toolbar-label,' +
    'h1,h2,h3,h4,.modal-title,.ui-dialog-title,.p-dialog-title';
  var SEKME_BAGLANTISI = ".nav-tabs a,.nav a,[role='tab'],li > a,.ui-tabs-anchor,.p-tabview-nav a,.dx-tab";
  var SEKME_PANELI = '.tab-pane,.ui-tabs-panel,.p-tabview-panel,.dx-multiview-item';
  var SEKME_ADAYI = "[role='tab'],.nav-tabs a,.nav-tabs button,.ui-tabs-anchor,.p-tabview-nav a,.dx-tab," +
    "[data-toggle='tab'],[data-bs-toggle='tab'],[data-sekme],[data-tab]";
  var SEKME_KABI = ".nav-tabs,.ui-tabs-nav,.p-tabview-nav,[role='tablist'],.dx-tabs";
  var KUCUK_GENISLIK = 360;
  var KUCUK_YUKSEKLIK = 240;
  var BIRIM_AZAMI = 160;

  // A closed grid pop-up stays in the page: its content keeps display:block inside a hidden wrapper. Such
  // an element has no boxes, and one hidden ancestor is enough to make it unseen. An ancestor with boxes
  // is rendered and so is everything above it: only the chain below it can hide the element, and it is
  // read from the top down. The wrapper of a closed pop-up is found at once, and no style is asked for
  // deep inside a hidden subtree, where the browser would compute it afresh for every question; the
  // pop-ups a deep scan has closed pile up in the page, and this test runs for each of them on every poll.
  function gorunurMu(el) {
    try {
      if (el.getClientRects().length > 0) return true;
      var w = el.ownerDocument.defaultView;
      var zincir = [el];
      for (var ust = el.parentElement; ust && ust.getClientRects().length === 0; ust = ust.parentElement) zincir.push(ust);
      for (var i = zincir.length - 1; i >= 0; i--) {
        if (w.getComputedStyle(zincir[i]).display === 'none') return false;
      }
      return w.getComputedStyle(el).visibility !== 'hidden';
    } catch (e) {
      return true;
    }
  }

  // The elements matching a selector that can be seen at all, in document order. The pop-ups a deep scan
  // has closed stay in the page as hidden subtrees with their tabs and grids, and a query over the whole
  // page would walk every one of them on every poll. The top levels of the page are therefore looked at
  // one by one, and a subtree hidden there (no boxes, display none) is left out whole: nothing inside it
  // has boxes. Below those levels, and in tables, lists and crowded containers, the ordinary query runs.
  var GORUNUR_DERINLIK = 4;
  var GORUNUR_COCUK_AZAMI = 1000;
  var GORUNUR_INILMEZ = { TABLE: true, TBODY: true, THEAD: true, TFOOT: true, TR: true, UL: true, OL: true, SELECT: true };

  function gorunurAdaylar(kok, secici) {
    var sonuc = [];
    try {
      var d = kok.nodeType === 9 ? kok : null;
      if (d && (!d.body || !d.documentElement)) return Array.prototype.slice.call(kok.querySelectorAll(secici));
      if (d && d.documentElement.matches(secici)) sonuc.push(d.documentElement);
      _gorunurTopla(d ? d.body : kok, secici, 0, sonuc, kok.nodeType === 9);
    } catch (e) {
      return Array.prototype.slice.call(kok.querySelectorAll(secici));
    }
    return sonuc;
  }

  function _gorunurTopla(el, secici, derinlik, sonuc, kendisiDahil) {
    if (kendisiDahil && el.matches(secici)) sonuc.push(el);
    if (derinlik >= GORUNUR_DERINLIK || GORUNUR_INILMEZ[el.tagName] || el.childElementCount > GORUNUR_COCUK_AZAMI) {
      var hepsi = el.querySelectorAll(secici);
      for (var i = 0; i < hepsi.length; i++) sonuc.push(hepsi[i]);
      return;
    }
    var w = el.ownerDocument.defaultView;
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) {
      if (c.getClientRects().length === 0 && w.getComputedStyle(c).display === 'none') continue;
      _gorunurTopla(c, secici, derinlik + 1, sonuc, true);
    }
  }

  function _sinifMetni(el) {
    var s = el.getAttribute && el.getAttribute('class');
    return s || '';
  }

  function balonMu(el) {
    var e = el;
    for (var i = 0; e && e.nodeType === 1 && i < 8; i++, e = e.parentElement) {
      for (var k = 0; k < BALON_SINIF.length; k++) if (e.classList.contains(BALON_SINIF[k])) return true;
      if (e.getAttribute('role') === 'tooltip') return true;
      if (BALON_KATMAN_ADI.test((e.id || '') + ' ' + _sinifMetni(e))) return true;
      if (e.classList.contains('dx-overlay-wrapper')) break;
    }
    return false;
  }

  function kucukKatmanMi(el) {
    try {
      var k = el.getBoundingClientRect();
      if (!(k.width > 0 && k.height > 0)) return false;
      return k.width < KUCUK_GENISLIK && k.height < KUCUK_YUKSEKLIK;
    } catch (e) {
      return false;
    }
  }

  function sekmeSeridiVar(el) {
    if (el.querySelector(SEKME_SERIDI)) return true;
    var sarmal = el.closest('.dx-overlay-wrapper');
    return !!(sarmal && sarmal.querySelector(SEKME_SERIDI));
  }

  function icerikKaniti(el) {
    var p = 0;
    if (el.querySelector('table')) p++;
    if (el.querySelector(SEKME_SERIDI)) p++;
    if (el.querySelector(AGAC)) p++;
    if (el.querySelector('.dx-datagrid')) p++;
    return p;
  }

  function modalKaniti(el) {
    try {
      if (balonMu(el)) return 0;
      var serit = sekmeSeridiVar(el);
      var p = 0;
      if (serit) p += 4;
      if (el.matches(PENCERE_KIMLIGI) || el.querySelector(PENCERE_BASLIGI)) p += 2;
      if (el.querySelector('table')) p++;
      if (el.querySelector(AGAC)) p++;
      if (el.querySelector('.dx-datagrid')) p++;
      if (!serit && kucukKatmanMi(el)) return 0;
      return p;
    } catch (e) {
      return 0;
    }
  }

  function acikModal() {
    try {
      var enIyi = null;
      var enIyiPuan = MODAL_ESIK - 1;
      docList().forEach(function (d) {
        var katmanlar = gorunurAdaylar(d, MODAL_SECICILER);
        for (var i = 0; i < katmanlar.length; i++) {
          if (!gorunurMu(katmanlar[i])) continue;
          var p = modalKaniti(katmanlar[i]);
          if (p > enIyiPuan) { enIyi = katmanlar[i]; enIyiPuan = p; }
        }
      });
      if (!enIyi) return null;
      var veriVar = enIyi.querySelector('table') || enIyi.querySelector(AGAC) || enIyi.querySelector('.dx-datagrid');
      if (!veriVar && !modalBaglam(enIyi).esasNo) return null;
      return enIyi;
    } catch (e) {
      return null;
    }
  }

  function modalBaglam(modal) {
    var baglam = { esasNo: '', birim: '' };
    try {
      var bilgi = pickDataTable(modal, ['esasNo', 'birim'], ['sifat', 'tutar', 'evrakTuru', 'kalem']);
      if (bilgi) {
        var ilk = tableToObjects(bilgi)[0];
        if (ilk && (ilk.esasNo || ilk.birim)) {
          // The information table may space the number out ("2025 / 1487"); the list writes "2025/1487".
          var m0 = RE_ESAS.exec(String(ilk.esasNo || ''));
          baglam.esasNo = m0 ? m0[1] + '/' + m0[2] : ilk.esasNo || '';
          baglam.birim = (ilk.birim || '').slice(0, BIRIM_AZAMI);
        }
      }
      if (baglam.esasNo) return baglam;
      var baslik = modal.querySelector(BASLIK_ADAYI);
      if (!baslik) return baglam;
      var metin = (baslik.textContent || '').replace(/\s+/g, ' ').trim();
      var m = RE_ESAS.exec(metin);
      if (m) baglam.esasNo = m[1] + '/' + m[2];
      if (!baglam.birim) {
        var adaylar = [];
        var uzun = metin.search(/[—–]/);
        if (uzun >= 0) adaylar.push(metin.slice(0, uzun));
        var herhangi = metin.search(/[—–-]/);
        if (herhangi >= 0) adaylar.push(metin.slice(0, herhangi));
        adaylar.push(metin);
        for (var i = 0; i < adaylar.length; i++) {
          var aday = adaylar[i].trim();
          if (aday && RE_BIRIM.test(normalize(aday))) {
            baglam.birim = aday.slice(0, BIRIM_AZAMI);
            break;
          }
        }
      }
    } catch (e) { /* an empty context */ }
    return baglam;
  }

  function _sekmeMi(el) {
    if (el.getAttribute('role') === 'tab') return true;
    var gecis = (el.getAttribute('data-toggle') || el.getAttribute('data-bs-toggle') || '').toLowerCase();
    if (gecis === 'tab' || gecis === 'pill') return true;
    if (el.hasAttribute('aria-controls')) return true;
    var href = el.getAttribute('href') || '';
    if (href.charAt(0) === '#' && href.length > 1) return true;
    if (el.hasAttribute('data-sekme') || el.hasAttribute('data-tab')) return true;
    return !!el.closest(SEKME_KABI);
  }

  function _idIleBul(modal, hedef) {
    var id = hedef.slice(1);
    var bulunan = null;
    try {
      bulunan = modal.querySelector('#' + CSS.escape(id));
    } catch (e) { /* not a usable id */ }
    return bulunan || modal.ownerDocument.getElementById(id);
  }

  function sekmePaneli(modal, anahtarlar) {
    try {
      if (!modal) return null;
      var baglantilar = Array.prototype.slice.call(modal.querySelectorAll(SEKME_BAGLANTISI));
      var paneller = modal.querySelectorAll(SEKME_PANELI);
      for (var k = 0; k < anahtarlar.length; k++) {
        for (var i = 0; i < baglantilar.length; i++) {
          var b = baglantilar[i];
          if (normalize(_gorunenMetin(b)).indexOf(anahtarlar[k]) < 0) continue;
          var kontrol = b.getAttribute('aria-controls');
          var hedef = b.getAttribute('href') || b.getAttribute('data-target') || b.getAttribute('data-bs-target') ||
            (kontrol ? '#' + kontrol : '');
          if (hedef.length > 1 && hedef.charAt(0) === '#') {
            var panel = _idIleBul(modal, hedef);
            if (panel) return panel;
          }
          var ad = b.getAttribute('data-sekme') || b.getAttribute('data-tab');
          if (ad) {
            var adli = modal.querySelectorAll('[data-pane],[data-sekme-panel]');
            for (var j = 0; j < adli.length; j++) {
              if (adli[j].getAttribute('data-pane') === ad || adli[j].getAttribute('data-sekme-panel') === ad) {
                return adli[j];
              }
            }
            continue;
          }
          if (i < paneller.length) return paneller[i];
        }
      }
    } catch (e) { /* no panel */ }
    return null;
  }

  function sekmeyeTikla(modal, anahtarlar) {
    try {
      if (!modal || durdur) return false;
      var adaylar = Array.prototype.filter.call(modal.querySelectorAll(SEKME_ADAYI), function (el) {
        return _sekmeMi(el) && _guvenliMi(el);
      });
      for (var k = 0; k < anahtarlar.length; k++) {
        for (var i = 0; i < adaylar.length; i++) {
          if (normalize(_gorunenMetin(adaylar[i])).indexOf(anahtarlar[k]) >= 0) return gercekTikla(adaylar[i]);
        }
      }
    } catch (e) { /* nothing clicked */ }
    return false;
  }


  // Closing the window. Only the window's own close control is pressed: its title-bar button, a control
  // marked as the dialog's dismiss, an icon-only close button, or a button reading exactly "Kapat" /
  // "Close" / "Vazgeç" / "×". A button that merely contains the word ("Dosyayı Kapat") acts on the case.
  var KAPAT_SECICI = '.dx-closebutton, [aria-label=\'Kapat\'], [aria-label=\'Close\'],' +
    ' .close,.modal-kapat,#modal-kapat,[data-dismiss=\'modal\'],[data-bs-dismiss=\'modal\'],' +
    '.ui-dialog-titlebar-close,.p-dialog-header-close';
  var KAPAT_DUGMESI = "button, .dx-button, [role='button']";
  var KAPAT_IKONU = ".dx-icon-close, .icon-x, .fe.icon-x, [class*='icon-close']";
  var KAPAT_METNI = { kapat: true, close: true, vazgec: true };
  var CARPI = /^[×✕✖xX]$/;

  function _kapatMetniMi(metin) {
    var ham = String(metin || '').replace(/\s+/g, ' ').trim();
    return CARPI.test(ham) || KAPAT_METNI[normalize(ham)] === true;
  }

  function kapatDugmesi(modal) {
    try {
      // The frame of a grid pop-up sits around its content: its title-bar button is in the wrapper.
      var kok = modal.closest('.dx-overlay-content') || modal;
      var secili = kok.querySelectorAll(KAPAT_SECICI);
      // A control the safety gate refuses ("Notu Sil" drawn as a close icon) is passed over, not pressed.
      for (var i = 0; i < secili.length; i++) {
        if (gorunurMu(secili[i]) && _kapatMetniOlabilir(secili[i]) && _guvenliMi(secili[i])) return secili[i];
      }
      var dugmeler = kok.querySelectorAll(KAPAT_DUGMESI);
      for (var j = 0; j < dugmeler.length; j++) {
        var d = dugmeler[j];
        if (!gorunurMu(d) || !_guvenliMi(d)) continue;
        var etiket = d.getAttribute('aria-label') || d.getAttribute('title') || '';
        var ikonlu = d.querySelector(KAPAT_IKONU) && !normalize(_gorunenMetin(d));
        if (ikonlu || _kapatMetniMi(etiket) || _kapatMetniMi(_gorunenMetin(d))) return d;
      }
      var baglantilar = kok.querySelectorAll('a');
      for (var k = 0; k < baglantilar.length; k++) {
        var b = baglantilar[k];
        if (gorunurMu(b) && _kapatMetniMi(_gorunenMetin(b)) && _guvenliMi(b)) return b;
      }
    } catch (e) { /* none */ }
    return null;
  }

  // A marked close control with words of its own must still say nothing but "close".
  function _kapatMetniOlabilir(el) {
    var metin = normalize(_gorunenMetin(el));
    return !metin || _kapatMetniMi(_gorunenMetin(el));
  }

  function _escGonder(d) {
    try {
      var w = d.defaultView || window;
      var olay = new w.KeyboardEvent('keydown', { key: 'Escape', keyCode: 27, which: 27, bubbles: true, cancelable: true });
      (d.body || d).dispatchEvent(olay);
    } catch (e) { /* the page cannot take our event */ }
  }

  // After a stop the window is left to the lawyer: nothing is pressed, no key is sent.
  function modalKapat(modal) {
    if (!modal || durdur) return;
    var dugme = kapatDugmesi(modal);
    if (dugme && gercekTikla(dugme)) return;
    _escGonder(modal.ownerDocument || document);
  }
