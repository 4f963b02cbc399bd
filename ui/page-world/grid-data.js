  // -------------------------------------------------------------------------------------------------------
  // The rows a data grid already holds. Drawing thousands of rows takes the grid far longer than loading
  // them, and the reader only needs the rows: on the reader's request this part hands over the texts of the
  // rows the grid has loaded for the page size "all", read from the grid's data source, before the grid
  // draws them. Read-only: the page size itself is raised by the reader's click on the pager, as the
  // lawyer would; nothing here changes the grid. Only columns whose shown text is their plain value are
  // read this way; any other grid is answered with a reason, and the reader reads the drawing instead.

  var KANAL_IZGARA_ISTE = 'mrv-izgara-iste';   // reader → here: {id, sira} sira: the grid's place in the page
  var KANAL_IZGARA_VERI = 'mrv-izgara-veri';   // here → reader: {id, basliklar, satirlar, toplam} or {id, hata}
  var IZGARA_SECICI = '.dx-datagrid';
  // How far up from the grid's inner element its widget element may be.
  var IZGARA_UST_ADIMI = 3;
  // A request the grid never answers (its page size never reaches "all") is dropped after this long.
  var IZGARA_BEKLEME_SINIRI = 120000;
  // Column settings that make the shown text differ from the value: such a grid is read from its drawing.
  var BICIMLI_SUTUN = ['cellTemplate', 'lookup', 'format', 'customizeText', 'calculateDisplayValue', 'groupIndex'];
  var DUZ_TIP = { string: true, number: true };

  function _izgaraBul(sira) {
    var dx = window.DevExpress;
    var sinif = dx && dx.ui && dx.ui.dxDataGrid;
    if (!sinif || typeof sinif.getInstance !== 'function') return null;
    var el = document.querySelectorAll(IZGARA_SECICI)[sira];
    for (var i = 0; el && i <= IZGARA_UST_ADIMI; i++, el = el.parentElement) {
      var izgara = sinif.getInstance(el);
      if (izgara) return izgara;
    }
    return null;
  }

  function _duzSutunMu(sutun) {
    if (sutun.type || sutun.command) return false;
    for (var i = 0; i < BICIMLI_SUTUN.length; i++) {
      var deger = sutun[BICIMLI_SUTUN[i]];
      if (deger !== undefined && deger !== null) return false;
    }
    return !sutun.dataType || DUZ_TIP[sutun.dataType] === true;
  }

  function _hucreMetni(deger) {
    return deger === undefined || deger === null ? '' : String(deger);
  }

  // A field name the grid's own value function reads as one plain property: no path, nothing it refuses.
  var DUZ_ALAN = /^[A-Za-z_$][A-Za-z0-9_$]*$/;
  var ALAN_DISI = /^(?:this|__proto__|constructor|prototype)$/;

  // The field a column shows as it is, when its value is the grid's default reading of one plain field:
  // for a record that is a plain object and a primitive in that field, the grid's value function returns
  // that primitive itself, so the property is read directly. Anything else goes through the column's own
  // value function.
  function _duzAlan(sutun) {
    var alan = sutun.dataField;
    if (typeof alan !== 'string' || !DUZ_ALAN.test(alan) || ALAN_DISI.test(alan)) return null;
    if (typeof sutun.defaultCalculateCellValue !== 'function' ||
        sutun.calculateCellValue !== sutun.defaultCalculateCellValue || sutun.deserializeValue) return null;
    return alan;
  }

  function _hucreDegeri(sutun, alan, oge) {
    if (alan !== null && typeof oge === 'object' && oge !== null) {
      var deger = oge[alan];
      var tip = typeof deger;
      if (deger === null || tip === 'string' || tip === 'number' || tip === 'boolean' || tip === 'undefined') return deger;
    }
    return sutun.calculateCellValue(oge);
  }

  // The rows' texts in the order of the shown columns, or the reason they cannot be read from the data.
  function _izgaraVerisi(izgara) {
    var kaynak = izgara.getDataSource();
    if (!kaynak) return { hata: 'veri kaynağı yok' };
    if (kaynak.group && kaynak.group()) return { hata: 'gruplu ızgara' };
    var sutunlar = izgara.getVisibleColumns();
    var alanlar = [];
    var basliklar = [];
    for (var i = 0; i < sutunlar.length; i++) {
      if (!_duzSutunMu(sutunlar[i])) return { hata: 'biçimli sütun' };
      alanlar.push(_duzAlan(sutunlar[i]));
      basliklar.push(_hucreMetni(sutunlar[i].caption));
    }
    var ogeler = kaynak.items();
    var satirlar = new Array(ogeler.length);
    for (var k = 0; k < ogeler.length; k++) {
      var satir = new Array(sutunlar.length);
      for (var c = 0; c < sutunlar.length; c++) satir[c] = _hucreMetni(_hucreDegeri(sutunlar[c], alanlar[c], ogeler[k]));
      satirlar[k] = satir;
    }
    return { basliklar: basliklar, satirlar: satirlar, toplam: kaynak.totalCount() };
  }

  function _izgaraHazirMi(kaynak) {
    return kaynak.isLoaded() && !kaynak.isLoading() && (kaynak.pageSize() === 0 || !kaynak.paginate());
  }

  function _izgaraCevapla(id, izgara) {
    var cevap;
    try {
      cevap = _izgaraVerisi(izgara);
    } catch (e) {
      cevap = { hata: 'okunamadı' };
    }
    cevap.id = id;
    gonder(KANAL_IZGARA_VERI, cevap);
  }

  // Answers at once when the grid already shows all its rows; while it loads (the reader asks right after
  // its click on "all"), the moment its data source has loaded them: the grid draws them only after that.
  function izgaraIste(veri) {
    var id = veri.id;
    if (typeof id !== 'string') return;
    var sira = Number(veri.sira);
    var izgara = Number.isInteger(sira) && sira >= 0 ? _izgaraBul(sira) : null;
    var kaynak = izgara && izgara.getDataSource();
    if (!kaynak) { gonder(KANAL_IZGARA_VERI, { id: id, hata: 'ızgara bulunamadı' }); return; }
    if (_izgaraHazirMi(kaynak)) { _izgaraCevapla(id, izgara); return; }
    if (!kaynak.isLoading()) { gonder(KANAL_IZGARA_VERI, { id: id, hata: 'sayfa boyutu "Tümü" değil' }); return; }
    var bitti = false;
    function yuklendi(yukleniyor) {
      if (bitti || yukleniyor || !_izgaraHazirMi(kaynak)) return;
      birak();
      _izgaraCevapla(id, izgara);
    }
    function birak() {
      bitti = true;
      kaynak.off('loadingChanged', yuklendi);
    }
    kaynak.on('loadingChanged', yuklendi);
    setTimeout(function () { if (!bitti) birak(); }, IZGARA_BEKLEME_SINIRI);
  }
