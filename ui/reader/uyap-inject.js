// Reader for the UYAP lawyer portal window. The shell runs this, right after a one-line configuration
// global, in every frame of the UYAP window before the portal's own scripts. It reads the lists the
// signed-in lawyer already sees, turns their rows into objects with canonical field names and sends the raw
// rows to the local core on 127.0.0.1, which masks and stores them. It never logs in, never signs and never
// presses a control that could start a legal act. All state lives in this closure; nothing is exposed to
// the page except the one-reader-per-frame flag.
(function () {
  'use strict';

  // ---------------------------------------------------------------------------------------------------
  // Start: take the configuration and hide it from the portal's scripts.

  var cfg = window.__MRV_UYAP_CFG__;
  if (!cfg || !cfg.token) return;
  var AGENT = String(cfg.agent || '');
  var TOKEN = String(cfg.token);
  cfg = null;
  try {
    delete window.__MRV_UYAP_CFG__;
  } catch (e) { /* non-configurable: overwritten below */ }
  if (window.__MRV_UYAP_CFG__ !== undefined) {
    try { window.__MRV_UYAP_CFG__ = null; } catch (e) { /* nothing more we can do */ }
  }
  if (window.__MRV_UYAP_ACTIVE__ === true) return;
  window.__MRV_UYAP_ACTIVE__ = true;

  // Taken before the portal's scripts run, so a portal wrapper around fetch never sees the token header.
  var _fetch = window.fetch.bind(window);

  var durdur = false; // stop flag: every wait and every step of a long job looks at it
  var mesgul = false; // job lock shared by every job of the reader
  var SELECTORS = {}; // calibrated selectors from the core's portal profile, by kind

  // ---------------------------------------------------------------------------------------------------
  // Calls to the core, waits and documents.

  function agent(yol, secenek) {
    secenek = secenek || {};
    var basliklar = { 'Content-Type': 'application/json', 'X-MRV-Uyap': TOKEN };
    var ekler = secenek.headers || {};
    Object.keys(ekler).forEach(function (k) { basliklar[k] = ekler[k]; });
    var istek = {};
    Object.keys(secenek).forEach(function (k) { istek[k] = secenek[k]; });
    istek.headers = basliklar;
    return _fetch(AGENT + yol, istek).then(function (cevap) {
      return cevap.text().then(function (metin) {
        var govde = null;
        var cozuldu = false;
        try {
          govde = metin ? JSON.parse(metin) : {};
          cozuldu = true;
        } catch (e) { /* not JSON */ }
        if (cevap.ok) {
          if (!cozuldu) throw new Error('Ajan hatası ' + cevap.status);
          return govde;
        }
        var detay = cozuldu && govde ? govde.detail : null;
        if (detay !== undefined && detay !== null && detay !== '') {
          throw new Error(typeof detay === 'string' ? detay : JSON.stringify(detay));
        }
        throw new Error('Ajan hatası ' + cevap.status);
      });
    });
  }

  var BEKLEME_ADIMI = 100;

  // Waits in short steps so a stop request ends any wait within one step.
  function bekle(ms) {
    return new Promise(function (bitti) {
      var kalan = Math.max(0, Number(ms) || 0);
      (function adim() {
        if (durdur || kalan <= 0) { bitti(); return; }
        var parca = Math.min(BEKLEME_ADIMI, kalan);
        kalan -= parca;
        setTimeout(adim, parca);
      })();
    });
  }

  function docList() {
    var liste = [document];
    var cerceveler = document.querySelectorAll('iframe,frame');
    for (var i = 0; i < cerceveler.length; i++) {
      try {
        var d = cerceveler[i].contentDocument;
        if (d && d.body) liste.push(d);
      } catch (e) { /* another origin: not ours to read */ }
    }
    return liste;
  }

  // ---------------------------------------------------------------------------------------------------
  // Header recognition.

  var TR_HARF = { 'ı': 'i', 'ş': 's', 'ğ': 'g', 'ü': 'u', 'ö': 'o', 'ç': 'c' };

  function normalize(metin) {
    var s = metin === undefined || metin === null ? '' : String(metin);
    s = s.replace(/İ/g, 'i').replace(/I/g, 'ı').toLowerCase();
    s = s.replace(/[ışğüöç]/g, function (h) { return TR_HARF[h]; });
    return s.replace(/[^a-z0-9 ]+/g, ' ').replace(/\s+/g, ' ').trim();
  }

  var HEADER_MAP = (function () {
    var gruplar = {
      esasNo: ['esas no', 'esas', 'dosya no', 'dosya', 'dosya esas no', 'esas numarasi', 'ust dosya numarasi'],
      basvuruNo: ['basvuru numarasi'],
      sifat: ['sifati', 'taraf rolu', 'taraf sifati', 'rol'],
      birim: ['birim', 'mahkeme', 'mahkeme adi', 'yargi birimi', 'birim adi', 'islem yapan birim'],
      dosyaTuru: ['dosya turu', 'tur'],
      acilisTarihi: ['dosya acilis tarihi', 'acilis', 'acilis tarihi'],
      taraflar: ['taraf', 'taraflar', 'taraf bilgisi'],
      ad: ['kisi kurum', 'kisi kurum adi', 'adi soyadi', 'adi soyadi unvani', 'ad soyad', 'unvani', 'adi',
        'taraf adi', 'borclu adi', 'alacakli adi', 'odeyen kisi', 'kisi'],
      durum: ['durum', 'dosya durumu', 'teblig durumu', 'durumu'],
      basvuruTarihi: ['basvuru tarihi'],
      kayitTarihi: ['kayit tarihi'],
      kararTarihi: ['karar tarihi'],
      kararTuru: ['karar turu'],
      tebligatTipi: ['tebligat tipi'],
      tebligatAdresi: ['tebligat adresi'],
      tarih: ['tarih', 'islem tarihi', 'durusma tarihi', 'gun', 'evrak tarihi', 'gonderim tarihi',
        'tahsilat tarihi'],
      saat: ['saat', 'durusma saati'],
      islem: ['islem', 'safahat'],
      aciklama: ['aciklama'],
      gonderen: ['gonderen'],
      konu: ['konu'],
      tebligTarihi: ['teblig tarihi'],
      okundu: ['okundu'],
      vekil: ['vekili', 'vekil', 'vekil adi'],
      adres: ['adres', 'adresi', 'taraf adresi'],
      tcKimlik: ['t c kimlik no', 'tc kimlik no', 'tckn', 'kimlik no'],
      vergiNo: ['vergi no', 'vergi kimlik no'],
      evrakTuru: ['evrak turu', 'evrak tipi', 'evrak adi'],
      yon: ['yon', 'gelen giden'],
      islemTuru: ['islem turu', 'tahsilat turu', 'odeme turu'],
      tutar: ['tutar', 'miktar', 'tutari', 'bakiye', 'tahsilat tutari'],
      kalem: ['hesap kalemi', 'kalem', 'alacak kalemi', 'harc masraf adi', 'harc masraf'],
      islemDurumu: ['islem durumu'],
      makbuzNo: ['makbuz no'],
      kalanTutar: ['kalan miktar', 'kalan'],
      hesaplananTutar: ['hesaplama yapilan tutar'],
      detay: ['detay'],
      tarafTipi: ['tipi', 'taraf tipi', 'tip'],
      toplamHarc: ['toplam harc'],
      toplamTahsilat: ['toplam tahsilat'],
      toplamTeminat: ['toplam teminat'],
      toplamReddiyat: ['toplam reddiyat'],
      vekaletname: ['vekaletname', 'vekalet durumu'],
    };
    var harita = Object.create(null);
    Object.keys(gruplar).forEach(function (alan) {
      gruplar[alan].forEach(function (anahtar) { harita[anahtar] = alan; });
    });
    return harita;
  })();

  // A proceedings grid often names the act "İşlem Türü" only; the core files proceedings under `islem`.
  var ESANLAMLI = [['islem', 'islemTuru']];
  var BOS_SATIR = /gösterilecek kayıt bulunamadı|kay[ıi]t bulunamad|no data available|no matching records/i;
  var DX_VERI_DISI = ['dx-header-row', 'dx-datagrid-filter-row', 'dx-freespace-row', 'dx-datagrid-summary-item',
    'dx-group-row', 'dx-datagrid-group-footer'];
  var COL_ALANI = /^col\d+$/;

  function mapHeaders(basliklar) {
    return basliklar.map(function (b, i) {
      return HEADER_MAP[normalize(b)] || 'col' + (i + 1);
    });
  }

  function rowToObject(alanlar, hucreler, hamBasliklar) {
    var satir = {};
    var sahip = {}; // field → {konum, birincil}
    var cakisan = [];
    var n = Math.min(alanlar.length, hucreler.length);
    for (var i = 0; i < n; i++) {
      var deger = String(hucreler[i] === undefined || hucreler[i] === null ? '' : hucreler[i]).trim();
      if (!deger) continue;
      var alan = alanlar[i];
      // The column whose own header is the field's name owns the field; "Miktar" beside "Tutar" is an alias.
      var birincil = !!hamBasliklar && normalize(hamBasliklar[i]) === alan;
      if (!Object.prototype.hasOwnProperty.call(satir, alan)) {
        satir[alan] = deger;
        sahip[alan] = { konum: i, birincil: birincil };
        continue;
      }
      if (birincil && !sahip[alan].birincil) {
        satir['col' + (sahip[alan].konum + 1)] = satir[alan];
        satir[alan] = deger;
        sahip[alan] = { konum: i, birincil: true };
      } else {
        satir['col' + (i + 1)] = deger;
      }
      cakisan.push(alan);
    }
    if (cakisan.length) satir.cakisanBaslik = cakisan.join(',');
    ESANLAMLI.forEach(function (es) {
      if (satir[es[0]] === undefined && satir[es[1]] !== undefined) satir[es[0]] = satir[es[1]];
    });
    return satir;
  }

  // ---------------------------------------------------------------------------------------------------
  // Table layouts: plain tables, split scrolling tables of the list library and the data grid.

  function _hucreMetni(hucre) {
    return (hucre.textContent || '').trim();
  }

  function _satirHucreleri(satir) {
    var sonuc = [];
    var hucreler = satir.cells || [];
    for (var i = 0; i < hucreler.length; i++) sonuc.push(_hucreMetni(hucreler[i]));
    return sonuc;
  }

  function _doluMu(metinler) {
    for (var i = 0; i < metinler.length; i++) if (metinler[i]) return true;
    return false;
  }

  function _ayniTablo(hucre, tablo) {
    return hucre.closest('table') === tablo;
  }

  // The first row of a grid's rows view is a record, never a header row.
  function _izgaraGovdesiMi(tablo) {
    return !!tablo.closest('.dx-datagrid-rowsview');
  }

  // The table's own header texts and, when they come from its first row, that row.
  function _kendiBasliklari(tablo) {
    var thead = tablo.querySelectorAll('thead th, thead td');
    var metinler = [];
    for (var i = 0; i < thead.length; i++) {
      if (_ayniTablo(thead[i], tablo)) metinler.push(_hucreMetni(thead[i]));
    }
    if (metinler.length) return { metinler: metinler, satir: null };
    if (_izgaraGovdesiMi(tablo)) return { metinler: [], satir: null };
    var ilk = tablo.rows && tablo.rows[0];
    if (!ilk) return { metinler: [], satir: null };
    return { metinler: _satirHucreleri(ilk), satir: ilk };
  }

  function headersFor(tablo) {
    var kendi = _kendiBasliklari(tablo);
    if (_doluMu(kendi.metinler)) return kendi.metinler;
    var sarmal = tablo.closest('.dataTables_wrapper');
    if (sarmal) {
      var bas = sarmal.querySelector('.dataTables_scrollHead table');
      if (bas && bas !== tablo) {
        var basMetin = _kendiBasliklari(bas).metinler;
        if (_doluMu(basMetin)) return basMetin;
      }
    }
    var izgara = tablo.closest('.dx-datagrid');
    if (izgara) {
      var satir = izgara.querySelector('.dx-datagrid-headers .dx-header-row') || izgara.querySelector('.dx-header-row');
      if (satir) {
        var izgaraMetin = _satirHucreleri(satir);
        if (_doluMu(izgaraMetin)) return izgaraMetin;
      } else if (_izgaraGovdesiMi(tablo)) {
        return [];
      }
    }
    return kendi.metinler;
  }

  function _veriSatiriMi(satir) {
    var sinif = satir.classList;
    for (var i = 0; i < DX_VERI_DISI.length; i++) if (sinif.contains(DX_VERI_DISI[i])) return false;
    var hucreler = satir.cells;
    if (!hucreler || !hucreler.length) return false;
    if (hucreler.length === 1 && BOS_SATIR.test(hucreler[0].textContent || '')) return false;
    for (var j = 0; j < hucreler.length; j++) if (_hucreMetni(hucreler[j])) return true;
    return false;
  }

  function dataRowsOf(tablo) {
    var satirlar = [];
    var govdeler = tablo.tBodies || [];
    for (var i = 0; i < govdeler.length; i++) {
      var r = govdeler[i].rows;
      for (var j = 0; j < r.length; j++) satirlar.push(r[j]);
    }
    if (!satirlar.length) satirlar = Array.prototype.slice.call(tablo.rows || [], 1);
    // A table without a header section carries its header in its first row: that row is no record.
    var basSatiri = _kendiBasliklari(tablo).satir;
    return satirlar.filter(function (s) { return s !== basSatiri && _veriSatiriMi(s); });
  }

  function govdeRowsFor(tablo) {
    var kendi = dataRowsOf(tablo);
    if (kendi.length) return kendi;
    var sarmal = tablo.closest('.dataTables_wrapper');
    if (sarmal) {
      var govde = sarmal.querySelector('.dataTables_scrollBody table');
      if (govde && govde !== tablo) {
        var gs = dataRowsOf(govde);
        if (gs.length) return gs;
      }
    }
    var izgara = tablo.closest('.dx-datagrid');
    if (izgara) {
      var satirlar = izgara.querySelector('.dx-datagrid-rowsview table');
      if (satirlar && satirlar !== tablo) return dataRowsOf(satirlar);
    }
    return [];
  }

  function baslikYankisiMi(alanlar, hucreler) {
    var gecen = 0;
    for (var i = 0; i < hucreler.length; i++) {
      var metin = String(hucreler[i] === undefined || hucreler[i] === null ? '' : hucreler[i]).trim();
      if (!metin) continue;
      var alan = alanlar[i];
      if (!alan || COL_ALANI.test(alan)) return false;
      if (HEADER_MAP[normalize(metin)] !== alan) return false;
      gecen++;
    }
    return gecen >= 2;
  }

  function tableToObjects(tablo) {
    if (!tablo) return [];
    var basliklar = headersFor(tablo);
    var alanlar = mapHeaders(basliklar);
    var sonuc = [];
    var satirlar = govdeRowsFor(tablo);
    for (var i = 0; i < satirlar.length; i++) {
      var hucreler = _satirHucreleri(satirlar[i]);
      if (baslikYankisiMi(alanlar, hucreler)) continue;
      var nesne = rowToObject(alanlar, hucreler, basliklar);
      if (Object.keys(nesne).length) sonuc.push(nesne);
    }
    return sonuc;
  }

  function tabloOlc(tablo, gerekli, yasak) {
    var alanlar = mapHeaders(headersFor(tablo));
    var var_ = {};
    alanlar.forEach(function (a) { var_[a] = true; });
    var hit = 0;
    (gerekli || []).forEach(function (g) {
      var tamam = Array.isArray(g) ? g.some(function (a) { return var_[a]; }) : var_[g];
      if (tamam) hit++;
    });
    var kotu = 0;
    (yasak || []).forEach(function (y) { if (var_[y]) kotu++; });
    var rows = govdeRowsFor(tablo).length;
    return { hit: hit, kotu: kotu, rows: rows, puan: hit * 1000 - kotu * 1500 + rows };
  }

  function pickDataTable(kok, gerekli, yasak, sadeceGorunen) {
    if (!kok || !kok.querySelectorAll) return null;
    var tablolar = kok.querySelectorAll('table');
    var enIyi = null;
    var enIyiPuan = -1;
    for (var i = 0; i < tablolar.length; i++) {
      if (sadeceGorunen && !gorunurMu(tablolar[i])) continue;
      var olcu = tabloOlc(tablolar[i], gerekli, yasak);
      if (olcu.hit > 0 && olcu.rows > 0 && olcu.puan > enIyiPuan) {
        enIyi = tablolar[i];
        enIyiPuan = olcu.puan;
      }
    }
    return enIyi;
  }

  function seciciYukle() {
    return agent('/uyap/profil').then(function (profil) {
      var veri = profil && profil.veri_secicileri;
      if (!veri || typeof veri !== 'object') return;
      Object.keys(veri).forEach(function (tur) {
        if (typeof veri[tur] === 'string' && veri[tur].trim()) SELECTORS[tur] = veri[tur];
      });
    }).catch(function () { /* heuristics alone */ });
  }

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

  // ---------------------------------------------------------------------------------------------------
  // The detail window, its tabs and the click safety gate.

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
  var YASAK_FIIL = new RegExp('(^|\\s)(sil|kaldir|gonder|iptal|onayla|imzala|ode|odeme|tahsil|reddet|vazgec|' +
    'olustur|kaydet|talep|haciz|satis|tebligat cikar|yenile)(\\s|$)');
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
  // an element has no boxes, and one hidden ancestor is enough to make it unseen.
  function gorunurMu(el) {
    try {
      if (el.getClientRects().length > 0) return true;
      var w = el.ownerDocument.defaultView;
      var stil = w.getComputedStyle(el);
      if (stil.display === 'none' || stil.visibility === 'hidden') return false;
      for (var e = el.parentElement; e; e = e.parentElement) {
        if (w.getComputedStyle(e).display === 'none') return false;
      }
      return true;
    } catch (e) {
      return true;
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
        var katmanlar = d.querySelectorAll(MODAL_SECICILER);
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
          baglam.esasNo = ilk.esasNo || '';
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

  // What the lawyer sees: the grid's tabs carry their title twice in the markup (one copy is a hidden
  // width helper), so plain text content would glue "Sil" into "SilSil".
  function _gorunenMetin(el) {
    var s = typeof el.innerText === 'string' ? el.innerText : '';
    return s || el.textContent || '';
  }

  // Every text piece of the element as its own word, so that no markup can hide a word by gluing it to
  // its neighbour.
  function _parcaMetni(el) {
    var parcalar = [];
    var d = el.ownerDocument;
    var gezgin = d.createTreeWalker(el, 4 /* text nodes */);
    for (var n = gezgin.nextNode(); n; n = gezgin.nextNode()) parcalar.push(n.nodeValue);
    return parcalar.join(' ');
  }

  function _guvenliMi(el) {
    try {
      if (!el) return false;
      var deger = typeof el.value === 'string' ? el.value : el.getAttribute('value') || '';
      var parcalar = [_gorunenMetin(el), _parcaMetni(el), el.getAttribute('title') || '',
        el.getAttribute('aria-label') || '', deger];
      if (YASAK_FIIL.test(' ' + normalize(parcalar.join(' ')) + ' ')) return false;
      var tipAttr = (el.getAttribute('type') || '').toLowerCase();
      if (tipAttr === 'submit' || tipAttr === 'reset') return false;
      // A button without a type inside a form submits that form.
      if (el.tagName === 'BUTTON' && !el.hasAttribute('type') && el.form) return false;
      return true;
    } catch (e) {
      return false;
    }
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
  var SON_TABLO = {};
  var SEKME_SONRASI_BEKLEME = 900;

  function extract(tur) {
    var kural = Object.prototype.hasOwnProperty.call(TUR_KURALI, tur) ? TUR_KURALI[tur] : BILINMEYEN_TUR;
    var tablo = null;
    var secici = SELECTORS[tur];
    if (secici) {
      try {
        var el = document.querySelector(secici);
        var aday = el && (el.tagName === 'TABLE' ? el : el.querySelector('table'));
        if (aday && govdeRowsFor(aday).length) tablo = aday;
      } catch (e) { /* invalid selector: heuristics */ }
    }
    var modal = acikModal();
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

  var READERS = {};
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
    var kural = TUR_KURALI[tur];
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

  async function senkron(turler, secenek) {
    var liste = Array.isArray(turler) && turler.length ? turler : VARSAYILAN_TURLER;
    secenek = secenek || {};
    if (secenek.sayfalama !== false) {
      try { await tumunuGosterVeBekle(secenek.kapsam || null); } catch (e) { /* read what is there */ }
    }
    var ad = portalKullanici();
    var sonuclar = [];
    for (var i = 0; i < liste.length; i++) {
      if (durdur) continue;
      var tur = liste[i];
      var satirlar = await turuOku(tur);
      var rapor = sayfalamaRaporu(tur, satirlar.length);
      var sonuc = {
        kind: tur, ok: true, read: 0, saved: 0,
        toplam: rapor.toplam, okunan: satirlar.length, eksik: rapor.eksik, tam: rapor.tam, uyari: rapor.uyari,
        sayfaBoyutu: rapor.sayfaBoyutu,
      };
      if (!satirlar.length) { sonuclar.push(sonuc); continue; }
      // The core hashes `_sira` with the text, so two identical rows are both stored.
      satirlar.forEach(function (s, sira) { if (s._sira === undefined) s._sira = sira; });
      try {
        var cevap = await agent('/uyap/veri', {
          method: 'POST',
          body: JSON.stringify({
            kind: tur, items: satirlar, portalKullanici: ad,
            sayfalama: {
              toplam: rapor.toplam, okunan: satirlar.length, eksik: rapor.eksik, tam: rapor.tam,
              dusukGuven: rapor.dusukGuven, uyari: rapor.uyari,
            },
          }),
        });
        sonuc.read = Number(cevap && cevap.read) || 0;
        sonuc.saved = Number(cevap && cevap.saved) || 0;
      } catch (e) {
        sonuc.ok = false;
        sonuc.error = (e && e.message) || String(e);
      }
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

  function isSonuc(tur, sonuc) {
    return agent('/uyap/is-sonuc', { method: 'POST', body: JSON.stringify({ tur: tur, sonuc: sonuc }) })
      .catch(function () { /* the core may have stopped */ });
  }

  // ---------------------------------------------------------------------------------------------------
  // The toolbar.

  var cubuk = null;
  var durumEl = null;
  var btn = null;
  var DUGME_METNI = 'Bu sayfayı senkronize et';
  var CUBUK_STILI = 'position:fixed;right:16px;bottom:16px;z-index:2147483647;display:flex;' +
    'align-items:center;gap:10px;background:#fff;border:1px solid #e5e2dc;border-radius:12px;' +
    'padding:10px 14px;box-shadow:0 8px 30px rgba(0,0,0,.18);font:13px system-ui,sans-serif;color:#2b2620';

  function durum(metin) {
    if (durumEl) durumEl.textContent = metin;
  }

  function _cubukRengi(zemin, kenar) {
    if (!cubuk) return;
    cubuk.style.background = zemin;
    cubuk.style.borderColor = kenar;
  }

  function _dugme(metin, kapali) {
    if (!btn) return;
    btn.textContent = metin;
    btn.disabled = kapali;
  }

  function cubukKur() {
    if (cubuk || !document.body) return;
    var kok = document.createElement('div');
    kok.setAttribute('style', CUBUK_STILI);
    var nokta = document.createElement('span');
    nokta.setAttribute('style', 'width:8px;height:8px;border-radius:99px;background:#16a34a;display:inline-block');
    var ad = document.createElement('span');
    ad.setAttribute('style', 'font-weight:600');
    ad.textContent = 'Morvena Lunvar';
    var d = document.createElement('span');
    d.id = 'mrv-uyap-durum';
    d.setAttribute('style', 'color:#6b645c');
    d.textContent = 'Listenizi açıp senkronize edin';
    var b = document.createElement('button');
    b.id = 'mrv-uyap-btn';
    b.type = 'button';
    b.setAttribute('style', 'padding:6px 12px;border:none;border-radius:8px;background:#b3122f;color:#fff;' +
      'font-weight:700;font-size:12px;cursor:pointer');
    b.textContent = DUGME_METNI;
    b.addEventListener('click', function () { calistir(VARSAYILAN_TURLER); });
    kok.appendChild(nokta);
    kok.appendChild(ad);
    kok.appendChild(d);
    kok.appendChild(b);
    document.body.appendChild(kok);
    cubuk = kok;
    durumEl = d;
    btn = b;
  }

  // ---------------------------------------------------------------------------------------------------
  // Jobs.

  async function calistir(turler) {
    if (mesgul) return;
    mesgul = true;
    durdur = false;
    try {
      _dugme('Okunuyor…', true);
      durum('Sayfa okunuyor, veriler cihazınızda maskeleniyor…');
      var sonuclar = await senkron(turler);
      var hatali = sonuclar.filter(function (s) { return !s.ok; });
      var ozet = eksikOzeti(sonuclar);
      var kaydeden = sonuclar.filter(function (s) { return s.saved > 0; });
      var metin;
      if (hatali.length) metin = 'Hata: ' + hatali[0].error;
      else if (kaydeden.length) {
        metin = kaydeden.map(function (s) { return s.kind + ': ' + s.saved; }).join(' · ') + ' kayıt aktarıldı';
      } else metin = 'Bu sayfada tanınan bir liste bulunamadı';
      if (ozet) metin += ' · ' + ozet;
      durum(metin);
      if (ozet) _cubukRengi('#fef3c7', '#b45309');
      else _cubukRengi('#fff', '#e5e2dc');
      var toplamEksik = 0;
      var toplamOkunan = 0;
      sonuclar.forEach(function (s) {
        if (s.eksik > 0) toplamEksik += s.eksik;
        if (s.okunan > 0) toplamOkunan += s.okunan;
      });
      await isSonuc('senkron', {
        ok: !ozet && !hatali.length,
        eksik_uyari: ozet || null,
        eksik: toplamEksik,
        okunan: toplamOkunan,
        hatalar: hatali.map(function (s) { return s.kind + ': ' + (s.error || 'okunamadı'); }),
        sayfaBoyutu: sonuclar.length ? sonuclar[0].sayfaBoyutu : null,
        turler: sonuclar,
      });
    } finally {
      mesgul = false;
      _dugme(DUGME_METNI, false);
    }
  }

  // The deep scan, the automatic scan and the document download take the same lock; their bodies are
  // added with those features. Until then a command for them is dropped like a job refused by the lock.
  function calistirDerin() { if (mesgul) return; }
  function calistirOto() { if (mesgul) return; }
  function calistirEvrak() { if (mesgul) return; }

  // ---------------------------------------------------------------------------------------------------
  // Opening announcement.

  var DUYURU_KATMANI = ".dx-overlay-content, .dx-popup-content, .modal.show, [role='dialog'], dialog[open]";
  var DUYURU_DUGMESI = "button,.dx-button,[role='button'],a";
  var DUYURU_AZAMI = 3;

  function duyuruKapat() {
    var kapanan = 0;
    var basilan = [];
    try {
      var katmanlar = document.querySelectorAll(DUYURU_KATMANI);
      for (var i = 0; i < katmanlar.length && kapanan < DUYURU_AZAMI; i++) {
        var k = katmanlar[i];
        if (!gorunurMu(k) || icerikKaniti(k) > 0 || balonMu(k)) continue;
        var dugmeler = k.querySelectorAll(DUYURU_DUGMESI);
        for (var j = 0; j < dugmeler.length; j++) {
          var d = dugmeler[j];
          if (!_guvenliMi(d) || normalize(_gorunenMetin(d) || d.value) !== 'kapat') continue;
          // A pop-up's frame and its content are both layers: one button is pressed once.
          if (basilan.indexOf(d) < 0 && gercekTikla(d)) {
            basilan.push(d);
            kapanan++;
          }
          break;
        }
      }
    } catch (e) { /* nothing more to close */ }
    return kapanan;
  }

  // ---------------------------------------------------------------------------------------------------
  // Work mode, command poll, filing form and the error hook.

  var _mod = 'gozlemci';
  var GOZLEMCI_METNI = "Gözlemci modu: UYAP'ta sizin yerinize işlem yapılmaz — " +
    'dosyayı kendiniz açın, ekrandakiler okunur.';

  function modTazele() {
    return agent('/uyap/mod').then(function (c) {
      _mod = c && c.mod === 'cekim' ? 'cekim' : 'gozlemci';
    }, function () {
      _mod = 'gozlemci';
    });
  }

  function _var(d) {
    return d !== undefined && d !== null && d !== false;
  }

  function _secenekler(d) {
    return d && typeof d === 'object' && !Array.isArray(d) ? d : {};
  }

  async function yokla() {
    var komut;
    try {
      komut = await agent('/uyap/komut');
    } catch (e) {
      return;
    }
    if (!komut || typeof komut !== 'object') return;
    if (komut.dur) {
      durdur = true;
      durum('Durduruluyor…');
    }
    var eylemli = _var(komut.sync) || _var(komut.derin) || _var(komut.oto_tarama) || _var(komut.evrak_indir) ||
      _var(komut.evrak_paket);
    if (_mod !== 'cekim') {
      if (eylemli) durum(GOZLEMCI_METNI);
      return;
    }
    // Each job takes the lock at once, so of several jobs in one reply only the first in this order runs.
    if (Array.isArray(komut.sync) && komut.sync.length) {
      calistir(komut.sync.filter(function (t) { return typeof t === 'string'; }));
    }
    if (komut.derin) calistirDerin(_secenekler(komut.derin));
    if (komut.oto_tarama) calistirOto(_secenekler(komut.oto_tarama));
    if (komut.evrak_indir) calistirEvrak(_secenekler(komut.evrak_indir));
    if (_var(komut.evrak_paket)) {
      agent('/uyap/evrak/' + encodeURIComponent(String(komut.evrak_paket)) + '/talimat')
        .then(evrakDoldur)
        .catch(function (e) { durum('Evrak: ' + ((e && e.message) || e)); });
    }
  }

  function _seciciIleBul(secici) {
    if (typeof secici !== 'string' || !secici) return null;
    try {
      return document.querySelector(secici);
    } catch (e) {
      return null;
    }
  }

  function _etiketleBul(ipuclari) {
    var liste = Array.isArray(ipuclari) ? ipuclari : typeof ipuclari === 'string' ? [ipuclari] : [];
    liste = liste.filter(function (i) { return typeof i === 'string' && i; });
    if (!liste.length) return null;
    var etiketler = document.querySelectorAll('label');
    for (var i = 0; i < etiketler.length; i++) {
      var metin = (etiketler[i].textContent || '').toLowerCase().replace(/\s+/g, ' ');
      if (!liste.some(function (ip) { return metin.indexOf(ip) >= 0; })) continue;
      var hedef = null;
      var icin = etiketler[i].getAttribute('for');
      if (icin) hedef = document.getElementById(icin);
      else if (etiketler[i].parentElement) hedef = etiketler[i].parentElement.querySelector('input,select,textarea');
      if (hedef) return hedef;
    }
    return null;
  }

  function _degerYaz(alan, deger) {
    if (!alan || deger === undefined || deger === null) return false;
    try {
      var metin = String(deger);
      if (alan.tagName === 'SELECT') {
        var aranan = metin.toLowerCase();
        for (var i = 0; i < alan.options.length; i++) {
          if ((alan.options[i].text || '').toLowerCase().indexOf(aranan) >= 0) {
            alan.selectedIndex = i;
            break;
          }
        }
      } else {
        alan.value = metin;
      }
      _olayTetikle(alan, 'input');
      _olayTetikle(alan, 'change');
      return true;
    } catch (e) {
      return false;
    }
  }

  // The package is fetched from the core only: a path that would lead the token anywhere else is refused.
  function _paketAdresi(yol) {
    if (typeof yol !== 'string' || !yol) return null;
    try {
      var taban = new URL(AGENT);
      var adres = new URL(AGENT + yol);
      return adres.origin === taban.origin ? adres.href : null;
    } catch (e) {
      return null;
    }
  }

  async function _dosyaKoy(girdi, yol, ad) {
    try {
      var adres = _paketAdresi(yol);
      if (!girdi || !adres) return false;
      var cevap = await _fetch(adres, { headers: { 'X-MRV-Uyap': TOKEN } });
      if (!cevap.ok) return false;
      var baytlar = await cevap.arrayBuffer();
      var dosya = new File([baytlar], String(ad || 'evrak'), { type: 'application/octet-stream' });
      var aktarim = new DataTransfer();
      aktarim.items.add(dosya);
      girdi.files = aktarim.files;
      _olayTetikle(girdi, 'change');
      return true;
    } catch (e) {
      return false;
    }
  }

  var IMZA_HATASI_AZAMI = 120;

  async function evrakDoldur(talimat) {
    talimat = talimat && typeof talimat === 'object' ? talimat : {};
    var sec = _secenekler(talimat.secililer);
    var ipucu = _secenekler(talimat.etiket_ipuclari);
    var alanlar = _secenekler(talimat.alanlar);
    function bul(anahtar) { return _seciciIleBul(sec[anahtar]) || _etiketleBul(ipucu[anahtar]); }
    var rapor = {
      esasNo: _degerYaz(bul('esas_no'), alanlar.esasNo),
      birim: _degerYaz(bul('birim'), alanlar.birim),
      evrakTuru: _degerYaz(bul('evrak_turu'), alanlar.evrakTuru),
      dosya: false,
    };
    var girdi = _seciciIleBul(sec.dosya_secici) || document.querySelector("input[type='file']");
    rapor.dosya = await _dosyaKoy(girdi, talimat.indirme_yolu, alanlar.dosyaAdi);
    // The send button is the lawyer's to press: it is only shown.
    var gonder = _seciciIleBul(sec.gonder_dugmesi);
    if (gonder) {
      gonder.style.outline = '3px solid #c0271d';
      gonder.style.outlineOffset = '2px';
      try { gonder.scrollIntoView({ behavior: 'smooth', block: 'center' }); } catch (e) { /* old engine */ }
    }
    var eksik = ['esasNo', 'birim', 'evrakTuru', 'dosya'].filter(function (a) { return !rapor[a]; });
    var imzaNotu = '';
    if (talimat.imzali === false) {
      imzaNotu = ' ⚠ BU EVRAK E-İMZASIZ hazırlandı';
      if (talimat.imza_hatasi !== undefined && talimat.imza_hatasi !== null && talimat.imza_hatasi !== '') {
        imzaNotu += ' (' + String(talimat.imza_hatasi).slice(0, IMZA_HATASI_AZAMI) + ')';
      }
      imzaNotu += ' — göndermeden ÖNCE portalda kendiniz imzalayın.';
      _cubukRengi('#fee2e2', '#b3122f');
      if (durumEl) durumEl.style.color = '#7f1d1d';
    }
    durum((eksik.length
      ? 'Form kısmen dolduruldu (eksik: ' + eksik.join(', ') + "). Kontrol edip GÖNDER'e siz basın."
      : "Form dolduruldu. Kontrol edip GÖNDER'e siz basın.") + imzaNotu);
    return rapor;
  }

  var KANCA_SESSIZLIK = 10000;
  var KANCA_METIN_AZAMI = 500;
  var KANCA_YIGIN_AZAMI = 2000;
  var sonHata = null;
  var sonHataZamani = 0;

  function kancaBildir(kaynak, metin, yigin) {
    try {
      var m = String(metin === undefined || metin === null || metin === '' ? 'bilinmeyen' : metin)
        .slice(0, KANCA_METIN_AZAMI);
      var simdi = Date.now();
      if (m === sonHata && simdi - sonHataZamani < KANCA_SESSIZLIK) return;
      sonHata = m;
      sonHataZamani = simdi;
      // A job whose chain broke never reached its final step: free the lock for the next one.
      mesgul = false;
      if (btn) btn.disabled = false;
      var y = String(yigin === undefined || yigin === null || yigin === '' ? 'bilinmeyen' : yigin)
        .slice(0, KANCA_YIGIN_AZAMI);
      var etiket = '[' + kaynak + '] ' + m;
      isSonuc('kanca', { ok: false, error: etiket, hatalar: [etiket], yigin: y });
    } catch (e) { /* the hook itself never throws */ }
  }

  function _kancaKur() {
    window.addEventListener('error', function (olay) {
      var h = olay && olay.error;
      kancaBildir('onerror', (h && h.message) || (olay && olay.message) || (olay && olay.type), h && h.stack);
    });
    window.addEventListener('unhandledrejection', function (olay) {
      var r = olay ? olay.reason : undefined;
      var metin = r && typeof r === 'object' && 'message' in r ? r.message : r;
      kancaBildir('unhandledrejection', metin, r && r.stack);
    });
  }

  function calismaliMi() {
    try {
      if (window.top !== window.self) return false;
      return !!window.location.host;
    } catch (e) {
      return false;
    }
  }

  // ---------------------------------------------------------------------------------------------------
  // Start-up order.

  var MOD_ARALIGI = 60000;
  var YOKLAMA_ARALIGI = 3000;
  var DUYURU_ARALIGI = 1500;
  var DUYURU_DENEME = 8;

  _kancaKur();
  modTazele();
  setInterval(modTazele, MOD_ARALIGI);
  if (!calismaliMi()) return;

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', cubukKur);
  else cubukKur();

  (function duyuruDene(kalan) {
    if (duyuruKapat() > 0 || kalan <= 1) return;
    setTimeout(function () { duyuruDene(kalan - 1); }, DUYURU_ARALIGI);
  })(DUYURU_DENEME);

  seciciYukle();

  setInterval(function () {
    cubukKur();
    yokla();
  }, YOKLAMA_ARALIGI);

})();
