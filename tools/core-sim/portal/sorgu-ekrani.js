// The demo case-query screen: a menu group whose "Dosya Sorgula" entry draws the screen, two select boxes
// (jurisdiction type, then the court units of that type), the "Sorgula" button the portal renames and
// disables while it answers, and a result grid whose rows open a detail window with a document tree. The
// viewer fetches a selected document from /belge?id=…, which core-sim serves as a small file.
// "?detay=1" opens the first case's detail window at load, so a document download can be asked for at once.
(function () {
  'use strict';
  DevExpress.localization.locale('tr');
  var q = new URLSearchParams(location.search);
  var YANIT_MS = 700;
  var BIRIM_GECIKME = 300;
  var TURLER = ['Hukuk', 'İcra'];
  var BIRIM_SAYISI = 2;

  function birimleri(tur) {
    var b = [];
    for (var i = 1; i <= BIRIM_SAYISI; i++) b.push('Örnekşehir ' + i + '. ' + tur + (tur === 'İcra' ? ' Dairesi' : ' Mahkemesi'));
    return b;
  }

  // Every unit has one or two made-up cases, so each query of the scan finds something.
  function sonuclari(tur, birim) {
    var k = TURLER.indexOf(tur) * BIRIM_SAYISI + birimleri(tur).indexOf(birim);
    var satirlar = [];
    for (var j = 0; j < 1 + (k % 2); j++) {
      satirlar.push({ no: '2025/' + (410 + k * 10 + j), birim: birim, tur: tur + (tur === 'İcra' ? ' Dosyası' : ' Dava Dosyası'),
        durum: 'Açık' });
    }
    return satirlar;
  }

  // A leaf's key is unique in the tree; "belge" names the file core-sim serves under /belge, and the same
  // document can sit under "recent" and under "all".
  function yaprak(belge, ad, ust) { return { id: ust + '/' + belge, belge: belge, text: ad }; }
  var AGAC = [
    { id: 'son', text: 'Son 20 Evrak', items: [yaprak('dilekce-1', 'Dava Dilekçesi 03.02.2025', 'son')] },
    { id: 'tum', text: 'Tüm Evraklar', items: [
      { id: 'dosya', text: 'Dosya Evrakları', items: [
        { id: 'dilekce', text: 'Dilekçe (2)', items: [
          yaprak('dilekce-1', 'Dava Dilekçesi 03.02.2025', 'tum'), yaprak('dilekce-2', 'Cevap Dilekçesi 17.02.2025', 'tum'),
        ] },
        { id: 'tutanak', text: 'Tutanak (1)', items: [yaprak('tutanak-1', 'Duruşma Tutanağı 12.03.2025', 'tum')] },
        { id: 'karar', text: 'Karar (1)', items: [yaprak('karar-1', 'Ara Karar 12.03.2025', 'tum')] },
      ] },
    ] },
  ];

  function goruntule(id, alan) {
    var x = new XMLHttpRequest();
    x.open('GET', '/belge?id=' + encodeURIComponent(id));
    x.responseType = 'blob';
    x.onloadend = function () { alan.text(x.status === 200 ? 'Evrak görüntüleniyor (' + x.response.size + ' bayt).' : 'Evrak açılamadı.'); };
    x.send();
  }

  function detayAc(d) {
    var kap = $('<div>').appendTo(document.body);
    kap.dxPopup({
      title: d.birim.toLocaleUpperCase('tr') + ' — ' + d.no, visible: true, width: 880, height: 540, showCloseButton: true,
      onHidden: function () { kap.remove(); },
      contentTemplate: function (icerik) {
        $('<div class="dava-sekmeleri">').appendTo(icerik).dxTabPanel({
          deferRendering: false,
          items: [
            { title: 'Taraflar', template: function () { return $('<p>').text('Davacı: AYLİN KURMACA — Davalı: BORA ÖRNEK'); } },
            { title: 'Evraklar', template: function () {
              var alan = $('<div class="evrak-alani">');
              var goruntuleyici = $('<div class="goruntuleyici">');
              $('<div class="evrak-agaci">').appendTo(alan).dxTreeView({
                items: AGAC, keyExpr: 'id', selectionMode: 'single', selectByClick: true,
                onItemClick: function (e) { if (e.itemData.belge) goruntule(e.itemData.belge, goruntuleyici); },
              });
              goruntuleyici.appendTo(alan);
              return alan;
            } },
          ],
        });
      },
    });
  }

  function ekranKur() {
    if (document.getElementById('turKutusu')) return;
    $('#ekran').append('<h3>Dosya Sorgula</h3><div class="alanlar"><div class="alan"><div class="etiket">Yargı Türü</div>' +
      '<div id="turKutusu"></div></div><div class="alan"><div class="etiket">Yargı Birimi</div>' +
      '<div id="birimKutusu"></div></div></div><div id="sorgula"></div><div id="sonuclar"></div><div id="yukleniyor"></div>');
    var birim = $('#birimKutusu').dxSelectBox({
      items: [], placeholder: 'Seçiniz', noDataText: 'Veri yok',
      onValueChanged: function () { dugme.option('disabled', !birim.option('value')); },
    }).dxSelectBox('instance');
    var tur = $('#turKutusu').dxSelectBox({
      items: TURLER, placeholder: 'Seçiniz',
      onValueChanged: function (e) {
        birim.option({ items: [], value: null });
        setTimeout(function () { birim.option('items', birimleri(e.value)); }, BIRIM_GECIKME);
      },
    }).dxSelectBox('instance');
    var izgara = $('#sonuclar').dxDataGrid({
      dataSource: [], noDataText: 'Kayıt bulunamadı',
      columns: [
        { caption: 'İşlem', width: 70, cellTemplate: function (hucre, bilgi) {
          $('<div>').dxButton({ icon: 'search', hint: 'Pencere Görünümü', onClick: function () { detayAc(bilgi.data); } }).appendTo(hucre);
        } },
        { dataField: 'no', caption: 'Dosya No' }, { dataField: 'birim', caption: 'Birim' },
        { dataField: 'tur', caption: 'Dosya Türü' }, { dataField: 'durum', caption: 'Dosya Durumu' },
      ],
      paging: { pageSize: 10 },
    }).dxDataGrid('instance');
    var panel = $('#yukleniyor').dxLoadPanel({ visible: false, message: 'Yükleniyor…', shading: false }).dxLoadPanel('instance');
    var calisiyor = false;
    var dugme = $('#sorgula').dxButton({
      text: 'Sorgula', disabled: true,
      onClick: function () {
        if (calisiyor) return;
        var t = tur.option('value');
        var b = birim.option('value');
        calisiyor = true;
        dugme.option({ text: 'Sorgulanıyor', disabled: true });
        panel.show();
        setTimeout(function () {
          izgara.option('dataSource', sonuclari(t, b));
          panel.hide();
          dugme.option({ text: 'Sorgula', disabled: false });
          calisiyor = false;
        }, YANIT_MS);
      },
    }).dxButton('instance');
  }

  // The group's entries exist only while it is open, as on the portal.
  $('#grupBasligi').on('click', function () {
    if (document.getElementById('sorgulaGirdisi')) return;
    $('<a id="sorgulaGirdisi" href="#">Dosya Sorgula</a>').on('click', function (e) {
      e.preventDefault();
      setTimeout(ekranKur, 300);
    }).appendTo('#menuGrubu');
  });

  if (q.get('detay') === '1') detayAc(sonuclari(TURLER[0], birimleri(TURLER[0])[0])[0]);
})();
