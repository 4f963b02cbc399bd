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

