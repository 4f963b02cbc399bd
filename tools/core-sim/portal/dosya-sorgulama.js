// The demo case query: a grid of made-up cases over several pages, each row with a view button that opens
// the case's detail window with tabs (parties, proceedings, account), as the portal's own screen does.
(function () {
  'use strict';
  DevExpress.localization.locale('tr');
  var BIRIMLER = ['Örnekşehir 3. Asliye Hukuk Mahkemesi', 'Örnekşehir 1. İş Mahkemesi', 'Örnekşehir 7. İcra Dairesi',
    'Kurmacaköy Sulh Hukuk Mahkemesi', 'Örnekşehir 2. Aile Mahkemesi'];
  var ADLAR = ['AYLİN KURMACA', 'BORA ÖRNEK', 'CEMRE UYDURMA', 'DORUK TASLAK', 'EFE DENEME', 'FERİDE SINAMA'];
  var dosyalar = [
    { no: '2024/1187', birim: BIRIMLER[0], tur: 'Hukuk Dava Dosyası', durum: 'Açık', acilis: '12.03.2024' },
    { no: '2023/4521', birim: BIRIMLER[1], tur: 'Hukuk Dava Dosyası', durum: 'Açık', acilis: '05.09.2023' },
    { no: '2024/88', birim: BIRIMLER[2], tur: 'İcra Dosyası', durum: 'Açık', acilis: '22.01.2024' },
    { no: '2022/903', birim: BIRIMLER[3], tur: 'Hukuk Dava Dosyası', durum: 'Kapalı', acilis: '17.11.2022' },
    { no: '2024/2210', birim: BIRIMLER[4], tur: 'Hukuk Dava Dosyası', durum: 'Açık', acilis: '30.04.2024' },
  ];
  for (var i = 0; i < 18; i++) {
    dosyalar.push({ no: '2025/' + (301 + i * 7), birim: BIRIMLER[i % 5], tur: i % 3 ? 'Hukuk Dava Dosyası' : 'İcra Dosyası',
      durum: 'Açık', acilis: ((i % 27) + 1) + '.0' + ((i % 9) + 1) + '.2025' });
  }

  function izgara(veri, sutunlar) {
    return $('<div>').dxDataGrid({ dataSource: veri, columns: sutunlar, paging: { pageSize: 10 },
      pager: { visible: true, showPageSizeSelector: true, allowedPageSizes: [10, 'all'], showInfo: true } });
  }

  function detayAc(d, sira) {
    var taraflar = [{ sifat: 'Davacı', ad: ADLAR[sira % 6], vekil: 'AV. DENİZ ÖRNEKOĞLU' },
      { sifat: 'Davalı', ad: ADLAR[(sira + 3) % 6], vekil: '' }];
    var sekmeler = [
      { title: 'Taraflar', template: function () {
        return izgara(taraflar, [{ dataField: 'sifat', caption: 'Sıfatı' },
          { dataField: 'ad', caption: 'Adı Soyadı / Ünvanı' }, { dataField: 'vekil', caption: 'Vekili' }]);
      } },
      { title: 'Safahat', template: function () {
        return izgara([{ tarih: d.acilis, tur: 'Dava Açılış', aciklama: 'Dosya açıldı' }], [
          { dataField: 'tarih', caption: 'Tarih' }, { dataField: 'tur', caption: 'İşlem Türü' },
          { dataField: 'aciklama', caption: 'Açıklama' }]);
      } },
      { title: 'Dosya Hesabı', template: function () {
        return izgara([{ kalem: 'Peşin Harç', miktar: '1', tutar: '615,40' }], [
          { dataField: 'kalem', caption: 'Hesap Kalemi' }, { dataField: 'miktar', caption: 'Miktar' },
          { dataField: 'tutar', caption: 'Tutar' }]);
      } },
    ];
    $('<div>').appendTo(document.body).dxPopup({
      title: d.birim + ' — ' + d.no, visible: true, width: 880, height: 520, showCloseButton: true,
      contentTemplate: function (icerik) { $('<div>').appendTo(icerik).dxTabPanel({ items: sekmeler }); },
    });
  }

  $('#dosyalar').dxDataGrid({
    dataSource: dosyalar,
    keyExpr: 'no',
    columns: [
      { caption: 'İşlem', width: 70, cellTemplate: function (hucre, bilgi) {
        $('<div>').dxButton({ icon: 'search', hint: 'Pencere Görünümü',
          onClick: function () { detayAc(bilgi.data, bilgi.rowIndex); } }).appendTo(hucre);
      } },
      { dataField: 'no', caption: 'Dosya No' },
      { dataField: 'birim', caption: 'Birim' },
      { dataField: 'tur', caption: 'Dosya Türü' },
      { dataField: 'durum', caption: 'Dosya Durumu' },
      { dataField: 'acilis', caption: 'Açılış Tarihi' },
    ],
    paging: { pageSize: 10 },
    pager: { visible: true, showPageSizeSelector: true, allowedPageSizes: [10, 20, 'all'], showInfo: true },
  });
})();
