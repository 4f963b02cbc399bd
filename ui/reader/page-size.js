  // ---------------------------------------------------------------------------------------------------
  // The real click and the page-size step.

  // The one way the reader presses anything: never once a stop was asked for, never an element the test
  // refuses — by default the safety gate (`_guvenliMi`); a tree leaf and an option of an open list have
  // narrower tests of their own — and, whatever the test, never a press that would send a form or reach a
  // control the gate refuses through a label (`_basimGuvenliMi`).
  function gercekTikla(el, test) {
    if (!el || durdur || !(test || _guvenliMi)(el) || !_basimGuvenliMi(el)) return false;
    return _tiklamaOlaylari(el);
  }

  // The events of a mouse click, as the portal's widgets expect them. Only `gercekTikla` calls this.
  function _tiklamaOlaylari(el) {
    try {
      var w = (el.ownerDocument && el.ownerDocument.defaultView) || window;
      var kutu = el.getBoundingClientRect();
      var ayar = {
        bubbles: true, cancelable: true, view: w, button: 0,
        clientX: kutu.left + kutu.width / 2, clientY: kutu.top + kutu.height / 2,
      };
      if (typeof w.PointerEvent === 'function') {
        var isaret = { pointerId: 1, pointerType: 'mouse', isPrimary: true };
        Object.keys(ayar).forEach(function (k) { isaret[k] = ayar[k]; });
        el.dispatchEvent(new w.PointerEvent('pointerdown', isaret));
        el.dispatchEvent(new w.PointerEvent('pointerup', isaret));
      }
      el.dispatchEvent(new w.MouseEvent('mousedown', ayar));
      el.dispatchEvent(new w.MouseEvent('mouseup', ayar));
      el.dispatchEvent(new w.MouseEvent('click', ayar));
      return true;
    } catch (e) {
      try {
        el.click();
        return true;
      } catch (e2) {
        return false;
      }
    }
  }

  function _olayTetikle(el, ad) {
    var w = (el.ownerDocument && el.ownerDocument.defaultView) || window;
    var olay;
    try {
      olay = new w.Event(ad, { bubbles: true });
    } catch (e) {
      olay = { type: ad, bubbles: true };
    }
    try { el.dispatchEvent(olay); } catch (e) { /* the page cannot take our event */ }
  }

  var TUMU_METNI = { tumu: true, hepsi: true, all: true };
  // The page-size controls themselves, never a form field that merely looks like one ("sayfaSayisi" 1–50,
  // "kayitYili" 2020–2025): the list library's length box (its older markup by name, its newer one by its
  // wrapper and id) and, below, the grid's pager.
  var SAYFA_SECIMI = "select[name$='_length'], .dataTables_length select, .dt-length select, select[id^='dt-length-']";

  function _secenekPuani(ham, metin) {
    if (parseInt(ham, 10) === -1 || TUMU_METNI[normalize(metin)]) return Infinity;
    var n = parseInt(ham, 10);
    return isNaN(n) ? -Infinity : n;
  }

  function _secimPuanlari(sec) {
    var enIyi = null;
    var enIyiPuan = -Infinity;
    for (var j = 0; j < sec.options.length; j++) {
      var o = sec.options[j];
      var ham = o.hasAttribute('value') ? o.getAttribute('value') : o.text;
      var puan = _secenekPuani(ham, o.text);
      if (enIyi === null || puan > enIyiPuan) { enIyi = o; enIyiPuan = puan; }
    }
    return enIyi;
  }

  function _seciminiYukselt(sec, sonuc) {
    var enIyi = _secimPuanlari(sec);
    if (!enIyi) return;
    var deger = enIyi.hasAttribute('value') ? enIyi.getAttribute('value') : enIyi.text.trim();
    sonuc.secilen = deger;
    if (sec.value === deger) return;
    sec.value = deger;
    for (var k = 0; k < sec.options.length; k++) sec.options[k].removeAttribute('selected');
    enIyi.setAttribute('selected', '');
    sonuc.degistirildi = true;
    _olayTetikle(sec, 'change');
  }

  // Every pager under the root: the list library's length selects and the grid pagers, each on its own. A
  // pager that is not on screen belongs to a closed window: untouched.
  function tumunuGoster(kok) {
    var sonuc = { bulundu: false, degistirildi: false, secilen: null };
    if (!kok || !kok.querySelectorAll) return sonuc;
    var secimler = kok.querySelectorAll(SAYFA_SECIMI);
    for (var i = 0; i < secimler.length; i++) {
      sonuc.bulundu = true;
      _seciminiYukselt(secimler[i], sonuc);
    }
    var cagrilar = kok.querySelectorAll('.dx-page-sizes');
    for (var p = 0; p < cagrilar.length; p++) {
      if (!gorunurMu(cagrilar[p])) continue;
      sonuc.bulundu = true;
      var kutular = cagrilar[p].querySelectorAll('.dx-page-size');
      var secilen = null;
      var secilenPuan = -Infinity;
      for (var b = 0; b < kutular.length; b++) {
        var metin = (kutular[b].textContent || '').trim();
        var kp = _secenekPuani(metin, metin);
        if (secilen === null || kp > secilenPuan) { secilen = kutular[b]; secilenPuan = kp; }
      }
      if (!secilen) continue;
      sonuc.secilen = (secilen.textContent || '').trim();
      if (!secilen.classList.contains('dx-selection') && gercekTikla(secilen)) sonuc.degistirildi = true;
    }
    return sonuc;
  }

  var YENIDEN_CIZIM_ADIMI = 250;
  var YENIDEN_CIZIM_SINIRI = 6000;

  // The rows as the lawyer sees them: their number and the first and last row's text, so a list that
  // keeps its length but changes its rows still counts as changed.
  function _satirImzasi(kokler) {
    var n = 0;
    var ilk = '';
    var son = '';
    kokler.forEach(function (k) {
      try {
        var satirlar = k.querySelectorAll('table tbody tr');
        n += satirlar.length;
        if (satirlar.length) {
          if (!ilk) ilk = satirlar[0].textContent || '';
          son = satirlar[satirlar.length - 1].textContent || '';
        }
      } catch (e) { /* gone */ }
    });
    return n + '|' + ilk + '|' + son;
  }

  // The grid's load panel: hidden, it stays in the page marked invisible.
  var CARK_SECICI = '.dx-loadpanel';

  function yukPaneliVar(kokler) {
    for (var i = 0; i < kokler.length; i++) {
      try {
        var paneller = kokler[i].querySelectorAll(CARK_SECICI);
        for (var j = 0; j < paneller.length; j++) {
          var p = paneller[j];
          if (!p.classList.contains('dx-state-invisible') && p.getClientRects().length > 0 && gorunurMu(p)) return true;
        }
      } catch (e) { /* gone */ }
    }
    return false;
  }

  // The portal may rebuild a list only on the server's answer, and the grid covers its old rows with a
  // load panel meanwhile: the redraw is over when no load panel shows and the rows have settled — changed
  // and the same on the next poll, or unchanged over two polls — or after the bound, or on stop.
  // `tiklandi` runs right after the clicks, in their turn, before any list has started to change.
  async function tumunuGosterVeBekle(kapsam, tiklandi) {
    var kokler = kapsam ? [kapsam] : docList();
    var bulundu = false;
    var degisti = false;
    kokler.forEach(function (k) {
      var s = tumunuGoster(k);
      bulundu = bulundu || s.bulundu;
      degisti = degisti || s.degistirildi;
    });
    if (tiklandi) tiklandi();
    if (!degisti) return { bulundu: bulundu, degistirildi: false };
    var ilk = _satirImzasi(kokler);
    var onceki = ilk;
    var ayni = 0;
    var gecen = 0;
    while (gecen < YENIDEN_CIZIM_SINIRI && !durdur) {
      await bekle(YENIDEN_CIZIM_ADIMI);
      gecen += YENIDEN_CIZIM_ADIMI;
      var simdi = _satirImzasi(kokler);
      if (simdi === onceki) ayni++;
      else { ayni = 0; onceki = simdi; }
      if (yukPaneliVar(kokler)) continue;
      if (simdi !== ilk ? ayni >= 1 : ayni >= 2) break;
    }
    return { bulundu: bulundu, degistirildi: true };
  }

  // ---------------------------------------------------------------------------------------------------
  // Completeness check: the portal's own record count around the table that was read.

  var TOPLAM_KALIPLARI = [
    { re: /toplam\s+([0-9.]+)\s*kay[ıi]t/gi, bagli: true },
    { re: /([0-9.]+)\s*kay[ıi]ttan/gi, bagli: true },
    { re: /\bof\s+([0-9.]+)\s+entries/gi, bagli: true },
    // The grid pager: the portal's "(3 Kayıt)", the library's Turkish "(300 veri)", English "(300 items)".
    { re: /\(\s*([0-9.]+)\s*(?:kay[ıi]t|veri|items?|records?)\s*\)/gi, bagli: true },
    { re: /\/\s*([0-9.]+)\s*(?:kay[ıi]t)?\s*$/gi, bagli: false },
  ];
  var SAYFALAMA_SECICI = ".dataTables_info, [id$='_info'], .toplam-kayit, .kayit-sayisi, .dx-info";
  var AZAMI_MAKUL = 100000;

  function _makulToplam(ham) {
    var temiz = String(ham).replace(/\./g, '');
    if (!/^[0-9]+$/.test(temiz)) return null;
    var n = parseInt(temiz, 10);
    return n >= 1 && n <= AZAMI_MAKUL ? n : null;
  }

  function _ekle(liste, nodelar) {
    for (var i = 0; i < nodelar.length; i++) if (liste.indexOf(nodelar[i]) < 0) liste.push(nodelar[i]);
  }

  // The list a paging element belongs to: the grid or list-library wrapper it sits in, if any.
  function _sayfalamaSahibi(el) {
    return el.closest('.dx-datagrid') || el.closest('.dataTables_wrapper');
  }

  function toplamKayitAyrinti(tablo) {
    var bilinmez = { toplam: null, dusukGuven: false };
    if (!tablo) return bilinmez;
    var doc = tablo.ownerDocument;
    var adaylar = [];
    if (tablo.id) {
      var bilgi = doc.getElementById(tablo.id + '_info');
      if (bilgi) adaylar.push(bilgi);
    }
    var sarmal = tablo.closest('.dataTables_wrapper');
    if (sarmal) _ekle(adaylar, sarmal.querySelectorAll(SAYFALAMA_SECICI));
    // A data grid draws its pager inside itself. A page or a window can hold several grids, so a grid
    // without a pager of its own has no count anywhere else: the other pagers belong to other lists. A
    // grid nested in it has its own pager too.
    var izgara = tablo.closest('.dx-datagrid');
    if (izgara) {
      _ekle(adaylar, Array.prototype.filter.call(izgara.querySelectorAll(SAYFALAMA_SECICI), function (el) {
        return el.closest('.dx-datagrid') === izgara;
      }));
    }
    // A table inside an overlay layer looks no further than that layer: the list behind the detail
    // window has its own pager, and its count is not the window's. Nor is a pager that sits in another
    // list's grid or wrapper: a total belongs to the list it sits in.
    var katman = tablo.closest(MODAL_SECICILER);
    var genis = katman || doc;
    var baskalari = [];
    if (!adaylar.length && !izgara) {
      Array.prototype.forEach.call(genis.querySelectorAll(SAYFALAMA_SECICI), function (el) {
        var sahip = _sayfalamaSahibi(el);
        if (!sahip || sahip.contains(tablo)) _ekle(adaylar, [el]);
        else baskalari.push(el);
      });
    }
    var sayfalamaVar = adaylar.length > 0;
    var govde = null;
    if (!adaylar.length && !izgara) {
      govde = katman || doc.body;
      if (govde) adaylar.push(govde);
    }
    for (var i = 0; i < adaylar.length; i++) {
      var govdeMi = adaylar[i] === govde;
      var ham = adaylar[i].textContent || '';
      // The whole text of the page is no place to take another list's total from either.
      if (govdeMi) baskalari.forEach(function (el) { if (el.textContent) ham = ham.split(el.textContent).join(' '); });
      var metin = ham.replace(/\s+/g, ' ').trim();
      for (var k = 0; k < TOPLAM_KALIPLARI.length; k++) {
        var kalip = TOPLAM_KALIPLARI[k];
        if (govdeMi && !kalip.bagli) continue;
        kalip.re.lastIndex = 0;
        var m;
        while ((m = kalip.re.exec(metin)) !== null) {
          var n = _makulToplam(m[1]);
          if (n !== null) return { toplam: n, dusukGuven: govdeMi };
          if (m[0] === '') kalip.re.lastIndex++;
        }
      }
    }
    // The list has a pager whose text we cannot read: its total is unknown, and the read is not known
    // to be complete.
    if (sayfalamaVar) return { toplam: null, dusukGuven: true, okunamadi: true };
    return bilinmez;
  }

  function sayimDogrula(okunan, toplam, dusukGuven) {
    if (toplam === null || toplam === undefined) {
      var uyari = 'Portal toplam kayıt sayısını bildirmedi';
      if (dusukGuven) uyari += ' [düşük güvenilirlik: sayfalama metni okunamadı]';
      return { toplam: null, eksik: 0, tam: null, dusukGuven: !!dusukGuven, uyari: uyari };
    }
    var eksik = Math.max(0, toplam - okunan);
    var uyari2 = '';
    if (eksik > 0) {
      uyari2 = eksik + ' kayıt okunamadı (sayfalama açık olabilir)';
      if (dusukGuven) uyari2 += ' [düşük güvenilirlik: toplam sayfa metninden tahmin edildi]';
    }
    return { toplam: toplam, eksik: eksik, tam: okunan >= toplam, dusukGuven: !!dusukGuven, uyari: uyari2 };
  }

  function sayfalamaRaporu(tur, okunan) {
    var tablo = SON_TABLO[tur] || null;
    var ayrinti = tablo ? toplamKayitAyrinti(tablo) : { toplam: null, dusukGuven: false };
    var rapor = sayimDogrula(okunan, ayrinti.toplam, ayrinti.dusukGuven);
    var secici = false;
    try {
      secici = !!(tablo && tablo.ownerDocument.querySelector(SAYFA_SECIMI));
    } catch (e) { /* detached */ }
    if (rapor.eksik > 0 && !secici) {
      rapor.uyari += ' — sayfa boyutu seçicisi bulunamadı, listeyi elle "Tümü" yapın';
    }
    return {
      toplam: rapor.toplam, okunan: okunan, eksik: rapor.eksik, tam: rapor.tam, dusukGuven: rapor.dusukGuven,
      uyari: rapor.uyari, sayfaBoyutu: secici,
    };
  }

