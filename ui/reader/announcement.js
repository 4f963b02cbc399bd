  // ---------------------------------------------------------------------------------------------------
  // Opening announcement.

  var DUYURU_KATMANI = ".dx-overlay-content, .dx-popup-content, .modal.show, [role='dialog'], dialog[open]";
  var DUYURU_DUGMESI = "button,.dx-button,[role='button'],a";
  var DUYURU_AZAMI = 3;
  // A layer that asks something is a confirmation, never an announcement: its "Kapat" may close the case.
  var SORU_ISARETI = /\?|(^|\s)(emin mi|istiyor mu|ister mi)[a-z]*|(^|\s)m[iu](s[iu]n[iu]z)?(\s|$)/;

  function _onayKatmaniMi(k) {
    var metin = normalize(_gorunenMetin(k));
    return (_gorunenMetin(k) || '').indexOf('?') >= 0 || SORU_ISARETI.test(metin) || YASAK_FIIL.test(' ' + metin + ' ');
  }

  function duyuruKapat() {
    var kapanan = 0;
    var basilan = [];
    try {
      var katmanlar = document.querySelectorAll(DUYURU_KATMANI);
      for (var i = 0; i < katmanlar.length && kapanan < DUYURU_AZAMI; i++) {
        var k = katmanlar[i];
        if (!gorunurMu(k) || icerikKaniti(k) > 0 || balonMu(k) || _onayKatmaniMi(k)) continue;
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

