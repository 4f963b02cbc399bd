  // ---------------------------------------------------------------------------------------------------
  // The real click and the page-size step.

  function gercekTikla(el) {
    if (!el) return false;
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
  var SAYFA_SECIMI = "select[name$='_length']";

  function _secenekPuani(ham, metin) {
    if (parseInt(ham, 10) === -1 || TUMU_METNI[normalize(metin)]) return Infinity;
    var n = parseInt(ham, 10);
    return isNaN(n) ? -Infinity : n;
  }

  function tumunuGoster(kok) {
    var sonuc = { bulundu: false, degistirildi: false, secilen: null };
    if (!kok || !kok.querySelectorAll) return sonuc;
    var secimler = kok.querySelectorAll(SAYFA_SECIMI);
    if (!secimler.length) secimler = kok.querySelectorAll('.dataTables_length select');
    if (secimler.length) {
      sonuc.bulundu = true;
      for (var i = 0; i < secimler.length; i++) {
        var sec = secimler[i];
        var enIyi = null;
        var enIyiPuan = -Infinity;
        for (var j = 0; j < sec.options.length; j++) {
          var o = sec.options[j];
          var ham = o.hasAttribute('value') ? o.getAttribute('value') : o.text;
          var puan = _secenekPuani(ham, o.text);
          if (enIyi === null || puan > enIyiPuan) { enIyi = o; enIyiPuan = puan; }
        }
        if (!enIyi) continue;
        var deger = enIyi.hasAttribute('value') ? enIyi.getAttribute('value') : enIyi.text.trim();
        sonuc.secilen = deger;
        if (sec.value !== deger) {
          sec.value = deger;
          for (var k = 0; k < sec.options.length; k++) sec.options[k].removeAttribute('selected');
          enIyi.setAttribute('selected', '');
          sonuc.degistirildi = true;
          _olayTetikle(sec, 'change');
        }
      }
      return sonuc;
    }
    var cagrilar = kok.querySelectorAll('.dx-page-sizes');
    for (var p = 0; p < cagrilar.length; p++) {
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

  function _satirSay(kokler) {
    var n = 0;
    kokler.forEach(function (k) {
      try { n += k.querySelectorAll('table tbody tr').length; } catch (e) { /* gone */ }
    });
    return n;
  }

  // The portal may rebuild a list only on the server's answer, so the redraw is watched, not assumed.
  async function tumunuGosterVeBekle(kapsam) {
    var kokler = kapsam ? [kapsam] : docList();
    var bulundu = false;
    var degisti = false;
    kokler.forEach(function (k) {
      var s = tumunuGoster(k);
      bulundu = bulundu || s.bulundu;
      degisti = degisti || s.degistirildi;
    });
    if (!degisti) return { bulundu: bulundu, degistirildi: false };
    var onceki = _satirSay(kokler);
    var ayni = 0;
    var basla = Date.now();
    while (ayni < 2 && Date.now() - basla < YENIDEN_CIZIM_SINIRI && !durdur) {
      await bekle(YENIDEN_CIZIM_ADIMI);
      var simdi = _satirSay(kokler);
      if (simdi === onceki) ayni++;
      else { ayni = 0; onceki = simdi; }
    }
    return { bulundu: bulundu, degistirildi: true };
  }

  // ---------------------------------------------------------------------------------------------------
  // Completeness check: the portal's own record count around the table that was read.

  var TOPLAM_KALIPLARI = [
    { re: /toplam\s+([0-9.]+)\s*kay[ıi]t/gi, bagli: true },
    { re: /([0-9.]+)\s*kay[ıi]ttan/gi, bagli: true },
    { re: /\bof\s+([0-9.]+)\s+entries/gi, bagli: true },
    { re: /\(\s*([0-9.]+)\s*kay[ıi]t\s*\)/gi, bagli: true },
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
    // without a pager of its own has no count anywhere else: the other pagers belong to other lists.
    var izgara = tablo.closest('.dx-datagrid');
    if (izgara) _ekle(adaylar, izgara.querySelectorAll(SAYFALAMA_SECICI));
    // A table inside an overlay layer looks no further than that layer: the list behind the detail
    // window has its own pager, and its count is not the window's.
    var katman = tablo.closest(MODAL_SECICILER);
    var genis = katman || doc;
    if (!adaylar.length && !izgara) _ekle(adaylar, genis.querySelectorAll(SAYFALAMA_SECICI));
    var govde = null;
    if (!adaylar.length && !izgara) {
      govde = katman || doc.body;
      if (govde) adaylar.push(govde);
    }
    for (var i = 0; i < adaylar.length; i++) {
      var metin = (adaylar[i].textContent || '').replace(/\s+/g, ' ').trim();
      var govdeMi = adaylar[i] === govde;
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
    return bilinmez;
  }

  function sayimDogrula(okunan, toplam, dusukGuven) {
    if (toplam === null || toplam === undefined) {
      return { toplam: null, eksik: 0, tam: null, dusukGuven: false, uyari: 'Portal toplam kayıt sayısını bildirmedi' };
    }
    var eksik = Math.max(0, toplam - okunan);
    var uyari = '';
    if (eksik > 0) {
      uyari = eksik + ' kayıt okunamadı (sayfalama açık olabilir)';
      if (dusukGuven) uyari += ' [düşük güvenilirlik: toplam sayfa metninden tahmin edildi]';
    }
    return { toplam: toplam, eksik: eksik, tam: okunan >= toplam, dusukGuven: !!dusukGuven, uyari: uyari };
  }

  function sayfalamaRaporu(tur, okunan) {
    var tablo = SON_TABLO[tur] || null;
    var ayrinti = tablo ? toplamKayitAyrinti(tablo) : { toplam: null, dusukGuven: false };
    var rapor = sayimDogrula(okunan, ayrinti.toplam, ayrinti.dusukGuven);
    var secici = false;
    try {
      secici = !!(tablo && tablo.ownerDocument.querySelector(SAYFA_SECIMI + ', .dataTables_length select'));
    } catch (e) { /* detached */ }
    if (rapor.eksik > 0 && !secici) {
      rapor.uyari += ' — sayfa boyutu seçicisi bulunamadı, listeyi elle "Tümü" yapın';
    }
    return {
      toplam: rapor.toplam, okunan: okunan, eksik: rapor.eksik, tam: rapor.tam, dusukGuven: rapor.dusukGuven,
      uyari: rapor.uyari, sayfaBoyutu: secici,
    };
  }

