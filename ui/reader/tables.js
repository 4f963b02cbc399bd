  // ---------------------------------------------------------------------------------------------------
  // Header recognition.

  var TR_HARF = { 'ı': 'i', 'ş': 's', 'ğ': 'g', 'ü': 'u', 'ö': 'o', 'ç': 'c' };

  var BIRLESEN_ISARET = /[\u0300-\u036f]/g;

  function normalize(metin) {
    var s = metin === undefined || metin === null ? '' : String(metin);
    // Letters written as a base and a combining mark ("I" + dot above) count as the letter they make; a
    // mark left over is dropped rather than splitting its word.
    if (typeof s.normalize === 'function') s = s.normalize('NFC').replace(BIRLESEN_ISARET, '');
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

  // The column whose own header is the field's name owns the field; "Miktar" beside "Tutar" is an alias.
  function _birincilMi(hamBasliklar, konum, alan) {
    return !!hamBasliklar && normalize(hamBasliklar[konum]) === alan;
  }

  function rowToObject(alanlar, hucreler, hamBasliklar) {
    var satir = {};
    var sahip = {}; // field → column that holds it
    var cakisan = [];
    var n = Math.min(alanlar.length, hucreler.length);
    for (var i = 0; i < n; i++) {
      var deger = String(hucreler[i] === undefined || hucreler[i] === null ? '' : hucreler[i]).trim();
      if (!deger) continue;
      var alan = alanlar[i];
      if (!Object.prototype.hasOwnProperty.call(satir, alan)) {
        satir[alan] = deger;
        sahip[alan] = i;
        continue;
      }
      // Which column owns the field is asked only when two claim it: a long list pays nothing for it.
      if (_birincilMi(hamBasliklar, i, alan) && !_birincilMi(hamBasliklar, sahip[alan], alan)) {
        satir['col' + (sahip[alan] + 1)] = satir[alan];
        satir[alan] = deger;
        sahip[alan] = i;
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

  // No header name holds a digit, so a cell with one is never a header's echo: most rows are told apart
  // without normalising their text (a case number, a date).
  var RAKAM = /[0-9]/;
  var BASLIKTA_RAKAM = Object.keys(HEADER_MAP).some(function (k) { return RAKAM.test(k); });

  function baslikYankisiMi(alanlar, hucreler) {
    var gecen = 0;
    for (var i = 0; i < hucreler.length; i++) {
      var metin = String(hucreler[i] === undefined || hucreler[i] === null ? '' : hucreler[i]).trim();
      if (!metin) continue;
      var alan = alanlar[i];
      if (!alan || COL_ALANI.test(alan)) return false;
      if (!BASLIKTA_RAKAM && RAKAM.test(metin)) return false;
      if (HEADER_MAP[normalize(metin)] !== alan) return false;
      gecen++;
    }
    return gecen >= 2;
  }

  // Whether no two columns map to the same field: then no column ever contests another's field.
  function _alanlarTekil(alanlar) {
    var gorulen = Object.create(null);
    for (var i = 0; i < alanlar.length; i++) {
      if (gorulen[alanlar[i]] === true) return false;
      gorulen[alanlar[i]] = true;
    }
    return true;
  }

  // rowToObject for columns of distinct fields: a row is its non-empty cells under their fields, in column
  // order, with the same synonyms; null for a row with no text. Nothing is kept per row but the row.
  function _tekilSatir(alanlar, hucreler) {
    var satir = null;
    var n = Math.min(alanlar.length, hucreler.length);
    for (var i = 0; i < n; i++) {
      var hucre = hucreler[i];
      var deger = (typeof hucre === 'string' ? hucre : String(hucre === undefined || hucre === null ? '' : hucre)).trim();
      if (!deger) continue;
      if (satir === null) satir = {};
      satir[alanlar[i]] = deger;
    }
    if (satir === null) return null;
    for (var e = 0; e < ESANLAMLI.length; e++) {
      var es = ESANLAMLI[e];
      if (satir[es[0]] === undefined && satir[es[1]] !== undefined) satir[es[0]] = satir[es[1]];
    }
    return satir;
  }

  // Rows as objects from their cell texts under the given headers: one conversion for a drawn table and for
  // the rows a grid hands over from its data (grid-data.js), so both read the same columns the same way.
  function hucrelerdenNesneler(basliklar, satirHucreleri) {
    var alanlar = mapHeaders(basliklar);
    var tekil = _alanlarTekil(alanlar);
    var sonuc = [];
    for (var i = 0; i < satirHucreleri.length; i++) {
      var hucreler = satirHucreleri[i];
      if (baslikYankisiMi(alanlar, hucreler)) continue;
      if (tekil) {
        var satir = _tekilSatir(alanlar, hucreler);
        if (satir !== null) sonuc.push(satir);
        continue;
      }
      var nesne = rowToObject(alanlar, hucreler, basliklar);
      if (Object.keys(nesne).length) sonuc.push(nesne);
    }
    return sonuc;
  }

  function tableToObjects(tablo) {
    if (!tablo) return [];
    return hucrelerdenNesneler(headersFor(tablo), govdeRowsFor(tablo).map(_satirHucreleri));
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
    var tablolar = sadeceGorunen ? gorunurAdaylar(kok, 'table') : kok.querySelectorAll('table');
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

