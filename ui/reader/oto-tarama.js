  // ---------------------------------------------------------------------------------------------------
  // Automatic scan of the case-query screen: the portal lists cases only per jurisdiction type × court
  // unit, so the scan walks that matrix. The only button it presses on the screen is the exact "Sorgula",
  // through the safety gate and never while the portal is busy.

  var TUR_ETIKETI = 'Yargı Türü';
  var BIRIM_ETIKETI = 'Yargı Birimi';
  var MENU_SORGULA = 'Dosya Sorgula';
  var MENU_GRUBU = 'dosya sorgulama';
  var YER_TUTUCU = 'seciniz';
  var BITIS_ISARETI = /(tum kayitlar listelenmistir|kayit bulunamadi|gosterilecek kayit bulunamadi|no data available|no matching records)/;
  var BOS_ZEMIN = 6000;
  var DOLU_ZEMIN = 1500;
  var OTO_VARSAYILAN = { turSiniri: 10, birimSiniri: 30, derin: false, evrak: 0, bekleme: 1500 };
  var SORGU_AZAMI = 30000;
  var MESGUL_AZAMI = 45000;
  var MESGUL_ADIMI = 500;
  var SORGU_ADIMI = 500;
  var SECENEK_DENEME = 12;
  var SECENEK_ARALIGI = 250;
  var LISTE_KAPANIS = 200;
  var HAZIRLIK_DENEME = 10;
  var HAZIRLIK_ARALIGI = 1000;
  var MENU_BEKLEME = 1800;
  var GRUP_BEKLEME = 1200;
  var DERIN_OTO_SINIRI = 50;
  var ETIKET_ADAYI = 'label,span,div,td,th';
  var KUTU = '.dx-selectbox, select';
  var ACIK_LISTE_KATMANI = '.dx-overlay-content, .dx-popup-content';
  var SORGULA_ADAYI = "button,input[type='button'],.dx-button,[role='button']";
  var MENU_YAPRAGI = "a,li,span,div,button,[role='menuitem'],[role='treeitem']";
  var MENU_GRUP_ADAYI = "a,li,span,div,button,[role='menuitem']";
  var IZGARA_SATIRI = '.dx-datagrid-rowsview .dx-data-row';
  // A refusal the portal shows as a message instead of an answer (a second concurrent query, a missing field).
  var RED_MESAJI = ".dx-toast-error, .dx-toast-warning, [role='alert']";
  var IMZA_METIN_AZAMI = 120;
  var MESGUL_METNI = 'UYAP yanıt vermekte gecikti ve portal hâlâ meşgul; kilitlenmemesi için tarama durduruldu. ' +
    'Sayfa yüklenince yeniden deneyin.';

  function _metinNorm(el) {
    return normalize(_gorunenMetin(el));
  }

  // The box that belongs to a label: the nearest box after it, since one container often holds both fields.
  function alanSecici(etiket) {
    try {
      var hedef = normalize(etiket);
      var adaylar = document.querySelectorAll(ETIKET_ADAYI);
      for (var i = 0; i < adaylar.length; i++) {
        var el = adaylar[i];
        if (el.children.length || normalize(el.textContent) !== hedef) continue;
        var kap = el.parentElement;
        for (var seviye = 0; kap && seviye <= 4; seviye++, kap = kap.parentElement) {
          var kutular = kap.querySelectorAll(KUTU);
          for (var j = 0; j < kutular.length; j++) {
            if (kutular[j].contains(el)) continue;
            // eslint-disable-next-line no-bitwise
            if (el.compareDocumentPosition(kutular[j]) & Node.DOCUMENT_POSITION_FOLLOWING) return kutular[j];
          }
        }
      }
    } catch (e) { /* none */ }
    return null;
  }

  function _acikListe() {
    var katmanlar = document.querySelectorAll(ACIK_LISTE_KATMANI);
    for (var i = katmanlar.length - 1; i >= 0; i--) {
      if (!gorunurMu(katmanlar[i]) || !katmanlar[i].querySelector('.dx-list-item')) continue;
      return katmanlar[i];
    }
    return null;
  }

  function _acikSecenekler() {
    var liste = _acikListe();
    if (!liste) return [];
    return Array.prototype.filter.call(liste.querySelectorAll('.dx-list-item'), function (o) {
      return (o.textContent || '').trim() !== '';
    });
  }

  function _yerliMi(kutu) {
    return kutu && kutu.tagName === 'SELECT';
  }

  function _kutuGirdisi(kutu) {
    return kutu.querySelector('input.dx-texteditor-input') || kutu.querySelector('.dx-texteditor-input') ||
      kutu.querySelector('input');
  }

  // The box's hidden input holds the option's index: the visible input holds what the lawyer sees.
  function _mevcutDeger(kutu) {
    try {
      if (_yerliMi(kutu)) {
        var s = kutu.options[kutu.selectedIndex];
        return s ? (s.text || '').trim() : '';
      }
      var girdi = _kutuGirdisi(kutu);
      if (girdi) return String(girdi.value || '').trim();
      return (kutu.textContent || '').trim();
    } catch (e) {
      return '';
    }
  }

  async function _listeyiAc(kutu) {
    var dugme = kutu.querySelector('.dx-dropdowneditor-button') ||
      kutu.querySelector('.dx-texteditor-buttons-container') || kutu;
    gercekTikla(dugme);
    for (var i = 0; i < SECENEK_DENEME && !durdur; i++) {
      if (_acikSecenekler().length) return true;
      await bekle(SECENEK_ARALIGI);
    }
    return _acikSecenekler().length > 0;
  }

  function _escape(hedef) {
    try {
      var w = (hedef.ownerDocument && hedef.ownerDocument.defaultView) || window;
      hedef.dispatchEvent(new w.KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true, cancelable: true }));
    } catch (e) { /* nothing to close with */ }
  }

  // The grid library closes a box's list on Escape only when the key reaches the box's own input; one
  // dispatched on the document is ignored, and a list left open covers the query button.
  async function _listeyiKapat(kutu) {
    var girdi = kutu && !_yerliMi(kutu) ? _kutuGirdisi(kutu) : null;
    _escape(girdi || document);
    await bekle(LISTE_KAPANIS);
  }

  async function secenekleriListele(kutu) {
    if (!kutu) return [];
    var metinler;
    if (_yerliMi(kutu)) {
      metinler = Array.prototype.map.call(kutu.options, function (o) { return (o.text || '').trim(); });
    } else {
      if (!(await _listeyiAc(kutu))) return [];
      metinler = _acikSecenekler().map(function (o) { return (o.textContent || '').trim(); });
      await _listeyiKapat(kutu);
    }
    return metinler.filter(function (m) { return m && normalize(m) !== YER_TUTUCU; });
  }

  function _sinifi(el, n) {
    return String((el && el.getAttribute && el.getAttribute('class')) || '').slice(0, n);
  }

  // Labels, class names and counts only: no option text beyond the first one's 40 characters.
  function secimTeshisi(kutu, hedef) {
    try {
      var secenekler = _acikSecenekler();
      var ilk = secenekler[0];
      var cocuk = ilk && ilk.firstElementChild;
      return 'kutu[' + _sinifi(kutu, 90) + '] input=' + kutu.querySelectorAll('input').length +
        ' deger="' + _mevcutDeger(kutu) + '" katman=' + (_acikListe() ? 'var' : 'YOK') +
        ' oge=' + secenekler.length +
        ' ilk{' + (ilk ? _sinifi(ilk, 60) + '|' + (ilk.textContent || '').trim().slice(0, 40) + '|cocuk:' +
          (cocuk ? (cocuk.tagName.toLowerCase() + '.' + _sinifi(cocuk, 40)).slice(0, 40) : '-') : '') + '}' +
        ' hedef="' + hedef + '"';
    } catch (e) {
      return 'teshis-hatasi:' + ((e && e.message) || e);
    }
  }

  async function secenekSec(kutu, deger) {
    if (!kutu) return false;
    var hedef = normalize(deger);
    if (_yerliMi(kutu)) {
      for (var i = 0; i < kutu.options.length; i++) {
        var o = kutu.options[i];
        if (normalize(o.text) !== hedef) continue;
        kutu.value = o.hasAttribute('value') ? o.getAttribute('value') : o.text;
        _olayTetikle(kutu, 'change');
        return true;
      }
      return false;
    }
    if (normalize(_mevcutDeger(kutu)) === hedef) return true;
    if (!(await _listeyiAc(kutu))) return false;
    var secenek = _acikSecenekler().filter(function (s) { return normalize(s.textContent) === hedef; })[0];
    if (!secenek) {
      await _listeyiKapat(kutu);
      return false;
    }
    _secenegeTikla(secenek);
    for (var k = 1; k <= SECENEK_DENEME && !durdur; k++) {
      await bekle(SECENEK_ARALIGI);
      if (normalize(_mevcutDeger(kutu)) === hedef || secenek.classList.contains('dx-list-item-selected')) return true;
      if (k === 6) _secenegeTikla(secenek);
    }
    await _listeyiKapat(kutu);
    return false;
  }

  // The screen's own query button: on screen and outside every window (a case window has a "Sorgula" of
  // its own, and a closed one keeps it in the page).
  function _ekranda(el) {
    return gorunurMu(el) && !el.closest(MODAL_SECICILER);
  }

  // An option of an open select list only chooses a value, and its text is a court's or a type's name
  // ("Satış Memurluğu"), not an action: it is pressed without the word test of the gate, but only as an
  // item of the list that is open now, and like every press never once a stop was asked for and never
  // when it would send a form (`gercekTikla`).
  function _secenekBasilirMi(secenek) {
    var liste = _acikListe();
    return !!liste && liste.contains(secenek) && secenek.matches('.dx-list-item');
  }

  function _secenegeTikla(secenek) {
    return gercekTikla(secenek, _secenekBasilirMi);
  }

  function _otoSorguDugmesi() {
    var adaylar = document.querySelectorAll(SORGULA_ADAYI);
    for (var i = 0; i < adaylar.length; i++) {
      var d = adaylar[i];
      var metin = _metinNorm(d) || normalize(d.value);
      if ((metin === 'sorgula' || metin === 'sorgulaniyor') && _ekranda(d) && _guvenliMi(d)) return d;
    }
    return null;
  }

  // A disabled button is no sign of work: the portal disables it until the required fields are filled.
  function _portalMesgul() {
    if (carkDonuyorMu()) return true;
    var d = _otoSorguDugmesi();
    return !!(d && _metinNorm(d).indexOf('sorgulaniyor') >= 0);
  }

  // The rows matching a selector that are on screen outside every window: a row has boxes when it is
  // drawn, and whether its grid sits in a window is asked once per grid. The grids of the windows a deep
  // scan closed stay in the page, and their rows are no answer to the query.
  function _ekrandakiSatirlar(secici) {
    var sonuc = [];
    var kaplar = [];
    var kapEkranda = [];
    var hepsi = document.querySelectorAll(secici);
    for (var i = 0; i < hepsi.length; i++) {
      var satir = hepsi[i];
      if (satir.getClientRects().length === 0) continue;
      var kap = satir.closest('.dx-datagrid, table') || satir;
      var k = kaplar.indexOf(kap);
      if (k < 0) {
        kaplar.push(kap);
        kapEkranda.push(!kap.closest(MODAL_SECICILER));
        k = kaplar.length - 1;
      }
      if (kapEkranda[k]) sonuc.push(satir);
    }
    return sonuc;
  }

  // The rows of the result grid (else of a plain table).
  function _izgaraSatirlari() {
    var satirlar = _ekrandakiSatirlar(IZGARA_SATIRI);
    if (satirlar.length) return satirlar;
    return _ekrandakiSatirlar('table tbody tr').filter(function (s) {
      return !s.classList.contains('dx-header-row') && !s.classList.contains('dx-freespace-row');
    });
  }

  function _satirMetni(s) {
    return (s.textContent || '').replace(/\s+/g, ' ').trim().slice(0, IMZA_METIN_AZAMI);
  }

  function satirImzasi() {
    try {
      var satirlar = _izgaraSatirlari();
      if (!satirlar.length) return '0|';
      return satirlar.length + '|' + _satirMetni(satirlar[0]) + '|' + _satirMetni(satirlar[satirlar.length - 1]);
    } catch (e) {
      return '0|';
    }
  }

  // Only what the lawyer can see: a grid keeps its no-data text in the page while it shows rows.
  function _bitisVar() {
    try {
      return BITIS_ISARETI.test(normalize(document.body.innerText || ''));
    } catch (e) {
      return false;
    }
  }

  function _redMesaji() {
    var mesajlar = document.querySelectorAll(RED_MESAJI);
    for (var i = 0; i < mesajlar.length; i++) if (gorunurMu(mesajlar[i])) return mesajlar[i];
    return null;
  }

  async function _mesgulKapisi() {
    var basla = Date.now();
    for (;;) {
      if (durdur) return 'durduruldu';
      if (!_portalMesgul()) return null;
      if (Date.now() - basla >= MESGUL_AZAMI) return 'portal-mesgul';
      await bekle(MESGUL_ADIMI);
    }
  }

  async function sorgulaVeBekle(azami) {
    azami = Number(azami) > 0 ? Number(azami) : SORGU_AZAMI;
    if (!_otoSorguDugmesi()) return { ok: false, neden: 'sorgula-dugmesi-yok' };
    var kapiBasi = Date.now();
    var kapi = await _mesgulKapisi();
    if (kapi === 'durduruldu') return { ok: false, neden: 'durduruldu' };
    if (kapi === 'portal-mesgul') {
      return { ok: false, neden: 'portal-mesgul', mesgul: true, carkGorunur: carkDonuyorMu(), sureMs: Date.now() - kapiBasi };
    }
    // Taken before the click: taken after it, it would measure the new answer and the stale-grid test
    // could never act.
    var bitisOnce = _bitisVar();
    var imzaOnce = satirImzasi();
    var redOnce = _redMesaji();
    var dugme = _otoSorguDugmesi();
    if (!dugme || !gercekTikla(dugme)) return { ok: false, neden: 'tiklanamadi' };
    var basla = Date.now();
    var basladi = false;
    var oncekiSayi = -1;
    var ayni = 0;
    await bekle(SORGU_ADIMI);
    for (;;) {
      var gecen = Date.now() - basla;
      if (durdur) return { ok: false, neden: 'durduruldu', sureMs: gecen };
      var d = _otoSorguDugmesi();
      var calisiyor = !!(d && (_metinNorm(d).indexOf('sorgulaniyor') >= 0 || d.classList.contains('dx-state-disabled')));
      var cark = carkDonuyorMu();
      if (calisiyor || cark) basladi = true;
      var sayi = _ekrandakiSatirlar(IZGARA_SATIRI).length;
      if (cark) ayni = 0;
      else if (sayi === oncekiSayi) ayni++;
      else ayni = 0;
      oncekiSayi = sayi;
      // Only a portal at rest can have answered; the costlier tests (the page's visible text above all) wait
      // for that.
      if (!calisiyor && !cark) {
        var red = _redMesaji();
        if (red && red !== redOnce) {
          return {
            ok: false, neden: 'portal-reddetti', satir: sayi, sureMs: gecen, carkGorunur: false,
            mesaj: (red.textContent || '').replace(/\s+/g, ' ').trim().slice(0, 80),
          };
        }
        if (ayni >= 2) {
          var imza = satirImzasi();
          var bayat = sayi > 0 && imza === imzaOnce;
          // An empty grid that was empty before, with nothing seen running, proves nothing either: its
          // no-data text is the previous answer's.
          var degismedi = bayat || (sayi === 0 && imza === imzaOnce && !basladi);
          var zemin = sayi > 0 && !bayat ? DOLU_ZEMIN : BOS_ZEMIN;
          var kanit = _bitisVar() && !(degismedi && bitisOnce);
          if (kanit || basladi || gecen >= zemin) {
            return { ok: true, satir: sayi, sureMs: gecen, kanit: kanit, carkGorunur: false, bayatIzgara: bayat };
          }
        }
      }
      if (gecen >= azami) {
        return { ok: false, neden: 'zaman-asimi', satir: sayi, sureMs: gecen, carkGorunur: cark, suruyor: calisiyor };
      }
      await bekle(SORGU_ADIMI);
    }
  }

  function _menuGirdisi(hedef, secici, basMi) {
    var n = normalize(hedef);
    var adaylar = document.querySelectorAll(secici);
    for (var i = 0; i < adaylar.length; i++) {
      var el = adaylar[i];
      if (el.children.length) continue;
      var metin = normalize(el.textContent);
      if ((basMi ? metin.indexOf(n) === 0 : metin === n) && _guvenliMi(el)) return el;
    }
    return null;
  }

  async function dosyaSorgulaAc() {
    try { duyuruKapat(); } catch (e) { /* the menu may still be reachable */ }
    if (alanSecici(TUR_ETIKETI)) return true;
    async function girdiyeBas() {
      var girdi = _menuGirdisi(MENU_SORGULA, MENU_YAPRAGI, false);
      if (!girdi || !gercekTikla(girdi)) return false;
      await bekle(MENU_BEKLEME);
      return !!alanSecici(TUR_ETIKETI);
    }
    if (await girdiyeBas()) return true;
    // A closed menu group has no entries in the page at all: open the group first.
    var grup = _menuGirdisi(MENU_GRUBU, MENU_GRUP_ADAYI, true);
    if (!grup || !gercekTikla(grup)) return false;
    await bekle(GRUP_BEKLEME);
    return girdiyeBas();
  }

  function ekranTeshisi() {
    var ornek = [];
    try {
      var yapraklar = document.querySelectorAll(MENU_YAPRAGI);
      for (var i = 0; i < yapraklar.length && ornek.length < 12; i++) {
        if (yapraklar[i].children.length) continue;
        var m = (yapraklar[i].textContent || '').replace(/\s+/g, ' ').trim();
        if (m && m.length < 40 && /sorgula|dosya|yarg/i.test(m) && ornek.indexOf(m) < 0) ornek.push(m);
      }
    } catch (e) { /* fewer samples */ }
    return 'url=' + location.pathname + ' yarigTuruVar=' + String(!!alanSecici(TUR_ETIKETI)) +
      ' menuOrnek=[' + ornek.join(' | ') + ']';
  }

  var DURDURMA_KOMUTU = 'durdurma komutu';

  // The inner deep scan's outcome belongs to this report: its totals add up, its errors and its failure
  // are listed under the combination, and a stop it decided on (a busy portal, a window that would not
  // close) is the scan's reason for stopping.
  function _derinSonucunuTasi(rapor, ad, r) {
    if (!r) return;
    var d = rapor.derin || (rapor.derin = { dosya: 0, toplam: {}, evrak: 0, eksik: 0 });
    d.dosya += Number(r.dosya) || 0;
    d.evrak += Number(r.evrak) || 0;
    d.eksik += Number(r.eksik) || 0;
    _anahtarlar(r.toplam || {}).forEach(function (k) { d.toplam[k] = (d.toplam[k] || 0) + (Number(r.toplam[k]) || 0); });
    if (!r.ok) rapor.hatalar.push(ad + ' · derin: ' + (r.error || 'başarısız'));
    (r.hatalar || []).forEach(function (h) { rapor.hatalar.push(ad + ' · derin: ' + h); });
    if (r.durduruldu && !rapor.durdurmaNedeni) {
      var neden = (r.hatalar || []).filter(function (h) { return /tarama durduruldu$/.test(h); })[0];
      if (neden) rapor.durdurmaNedeni = ad + ' · derin: ' + neden;
    }
  }

  async function otomatikTarama(secenek) {
    var s = {};
    Object.keys(OTO_VARSAYILAN).forEach(function (k) { s[k] = OTO_VARSAYILAN[k]; });
    Object.keys(secenek || {}).forEach(function (k) { if (secenek[k] !== undefined) s[k] = secenek[k]; });
    var rapor = { ok: true, kombinasyon: 0, okunan: 0, kayit: 0, turler: [], hatalar: [], derin: null, durdurmaNedeni: null };
    function basarisiz(hata) {
      rapor.ok = false;
      rapor.error = hata;
      return rapor;
    }

    // The scan can be asked for before the portal has drawn its menu.
    for (var h = 0; h < HAZIRLIK_DENEME && !durdur; h++) {
      try { duyuruKapat(); } catch (e) { /* next check */ }
      if (alanSecici(TUR_ETIKETI) || _menuGirdisi(MENU_SORGULA, MENU_YAPRAGI, false)) break;
      if (h < HAZIRLIK_DENEME - 1) await bekle(HAZIRLIK_ARALIGI);
    }
    if (!(await dosyaSorgulaAc())) return basarisiz('Dosya Sorgula ekranı açılamadı (' + ekranTeshisi() + ')');
    var turKutusu = alanSecici(TUR_ETIKETI);
    if (!turKutusu) return basarisiz('Yargı Türü alanı bulunamadı (' + ekranTeshisi() + ')');
    var turler = (await secenekleriListele(turKutusu)).slice(0, Math.max(1, Number(s.turSiniri) || 0));
    if (!turler.length) return basarisiz('Yargı Türü seçeneği okunamadı');

    for (var t = 0; t < turler.length && !durdur; t++) {
      var tur = turler[t];
      durum('Otomatik tarama: ' + tur + '…');
      turKutusu = alanSecici(TUR_ETIKETI);
      if (!turKutusu) {
        rapor.hatalar.push(tur + ': Yargı Türü alanı kayboldu');
        continue;
      }
      if (!(await secenekSec(turKutusu, tur))) {
        rapor.hatalar.push(tur + ': seçilemedi · ' + secimTeshisi(turKutusu, tur));
        continue;
      }
      await uyapBekle(s.bekleme);
      // The units depend on the type and arrive asynchronously: read anew for every type.
      var birimler = (await secenekleriListele(alanSecici(BIRIM_ETIKETI)))
        .slice(0, Math.max(1, Number(s.birimSiniri) || 0));
      var turRaporu = { tur: tur, birim: birimler.length, okunan: 0 };
      rapor.turler.push(turRaporu);
      if (!birimler.length) {
        rapor.hatalar.push(tur + ': yargı birimi listesi boş');
        continue;
      }
      for (var b = 0; b < birimler.length && !durdur; b++) {
        var birim = birimler[b];
        var ad = tur + '/' + birim;
        durum('Otomatik tarama: ' + tur + ' · ' + birim + '…');
        var birimKutusu = alanSecici(BIRIM_ETIKETI);
        if (!birimKutusu) {
          rapor.hatalar.push(ad + ': alan kayboldu');
          continue;
        }
        if (!(await secenekSec(birimKutusu, birim))) {
          rapor.hatalar.push(ad + ': seçilemedi · ' + secimTeshisi(birimKutusu, birim));
          continue;
        }
        await uyapBekle(s.bekleme);
        var sonuc = await sorgulaVeBekle(SORGU_AZAMI);
        rapor.kombinasyon++;
        if (!sonuc.ok) {
          rapor.hatalar.push(ad + ': ' + sonuc.neden + (sonuc.mesaj ? ' (' + sonuc.mesaj + ')' : ''));
          if (sonuc.carkGorunur || sonuc.mesgul) {
            rapor.hatalar.push(ad + ': ' + MESGUL_METNI);
            if (!rapor.durdurmaNedeni) rapor.durdurmaNedeni = ad + ': ' + MESGUL_METNI;
            durdur = true;
          }
        } else if (sonuc.bayatIzgara) {
          // The grid still shows the previous combination's cases: reading them would file them here.
          rapor.hatalar.push(ad + ': bayat-izgara');
        } else if (sonuc.satir > 0) {
          var kindler = await senkron(['dosyalar']);
          var ilk = kindler[0] || {};
          if (ilk.ok === false) rapor.hatalar.push(ad + ': ' + (ilk.error || 'aktarılamadı'));
          turRaporu.okunan += Number(ilk.read) || 0;
          rapor.okunan += Number(ilk.read) || 0;
          rapor.kayit += Number(ilk.saved) || 0;
          if (s.derin && !durdur) _derinSonucunuTasi(rapor, ad, await derinTara({ limit: DERIN_OTO_SINIRI, bekleme: s.bekleme, evrak: s.evrak }));
        }
        if (!durdur) await uyapBekle(s.bekleme);
      }
    }
    return rapor;
  }

  function calistirOto(secenek) {
    return isYurut('oto_tarama', async function () {
      var rapor = await otomatikTarama(secenek || {});
      rapor.durduruldu = durdur;
      if (durdur && !rapor.durdurmaNedeni) rapor.durdurmaNedeni = DURDURMA_KOMUTU;
      if (rapor.ok) {
        durum(rapor.kombinasyon + ' sorgu · ' + rapor.okunan + ' dosya okundu · ' + rapor.kayit + ' kaydedildi' +
          (rapor.derin ? ' · ' + rapor.derin.dosya + ' dosya derin tarandı' : '') +
          (rapor.hatalar.length ? ' · ' + rapor.hatalar.length + ' uyarı' : '') +
          (rapor.durduruldu ? ' · durduruldu: ' + rapor.durdurmaNedeni : ''));
      } else {
        durum('Otomatik tarama: ' + (rapor.error || 'başarısız'));
      }
      return rapor;
    }, 'Otomatik tarama…');
  }

  komutKaydet('oto_tarama', { sira: 30, calistir: function (d) { calistirOto(_secenekler(d)); } });
