  // ---------------------------------------------------------------------------------------------------
  // The observer's records as they may leave for the core. The observer masks in the page's world, where
  // one page line (`RegExp.prototype.test = () => false`) turns its masking off, and any page script can
  // send a batch of its own. So a record is rebuilt here from the fields the observer writes, each of its
  // type, and every text is masked again by the observer's own rules (`maske.js`, assembled into this
  // world too, where the built-ins are this world's own). A record of another shape is dropped.

  var GOZLEM_ZAMANI = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;
  var GOZLEM_ALAN_AZAMI = 60;
  // Counts and durations stay below ten digits: a "count" of 10 or 11 digits would be a number to mask.
  var GOZLEM_SAYI_AZAMI = 1e9;
  var OZET_TIPLERI = ['json', 'form', 'metin', 'formdata', 'nesne', 'bilinmiyor'];
  var KAYIT_DISI = {}; // a field of the wrong type: the whole record is dropped

  function _gozlemMetni(deger) {
    return typeof deger === 'string' ? kisalt(deger) : KAYIT_DISI;
  }

  function _gozlemAdresi(deger) {
    return typeof deger === 'string' ? adresOzeti(deger) : KAYIT_DISI;
  }

  function _gozlemMantigi(deger) {
    return typeof deger === 'boolean' ? deger : KAYIT_DISI;
  }

  function _gozlemSayisi(deger) {
    return typeof deger === 'number' && Number.isInteger(deger) && deger >= 0 && deger < GOZLEM_SAYI_AZAMI
      ? deger : KAYIT_DISI;
  }

  function _gozlemZamani(deger) {
    return typeof deger === 'string' && GOZLEM_ZAMANI.test(deger) ? deger : KAYIT_DISI;
  }

  // A body summary {tip, veri[, boy]}, or null for no body.
  function _gozlemOzeti(deger) {
    if (deger === null) return null;
    if (!deger || typeof deger !== 'object' || Array.isArray(deger)) return KAYIT_DISI;
    var tip = _kendi(deger, 'tip');
    if (OZET_TIPLERI.indexOf(tip) < 0) return KAYIT_DISI;
    var ozet = { tip: tip, veri: tip === 'bilinmiyor' ? null : maskeliKopya(_kendi(deger, 'veri')) };
    var boy = _kendi(deger, 'boy');
    if (boy !== undefined) {
      ozet.boy = _gozlemSayisi(boy);
      if (ozet.boy === KAYIT_DISI) return KAYIT_DISI;
    }
    return ozet;
  }

  function _gozlemAlanMetni(deger) {
    return deger === null ? null : _gozlemMetni(deger);
  }

  var GOZLEM_KONTROL_ALANLARI = ['etiket', 'tip', 'id', 'ad', 'sinif'];

  // The page's controls of a "dom" record: each of the five fields text or null.
  function _gozlemKontrolleri(deger) {
    if (!Array.isArray(deger) || deger.length > GOZLEM_ALAN_AZAMI) return KAYIT_DISI;
    var liste = [];
    for (var i = 0; i < deger.length; i++) {
      var alan = _gozlemKaydiKur(deger[i], GOZLEM_KONTROL_ALANLARI, _gozlemAlanMetni);
      if (alan === KAYIT_DISI) return KAYIT_DISI;
      liste.push(alan);
    }
    return liste;
  }

  var GOZLEM_ALANLARI = {
    t: _gozlemZamani, sayfa: _gozlemAdresi, not: _gozlemMetni, ua: _gozlemMetni,
    baslik: _gozlemMetni, eimza_gecen: _gozlemMantigi, alan_sayisi: _gozlemSayisi, alanlar: _gozlemKontrolleri,
    yerel: _gozlemMantigi, yontem: _gozlemMetni, url: _gozlemAdresi, durum: _gozlemSayisi, sure_ms: _gozlemSayisi,
    istek: _gozlemOzeti, yanit: _gozlemOzeti, hata: _gozlemMetni, acildi: _gozlemMantigi,
  };
  var GOZLEM_ORTAK = ['kanal', 't', 'sayfa'];
  // The fields each channel's record may hold besides the common ones.
  var GOZLEM_KANALLARI = {
    baslangic: ['not', 'ua'],
    dom: ['baslik', 'eimza_gecen', 'alan_sayisi', 'alanlar'],
    fetch: ['yerel', 'yontem', 'url', 'durum', 'sure_ms', 'istek', 'yanit', 'hata'],
    xhr: ['yerel', 'yontem', 'url', 'durum', 'sure_ms', 'istek', 'yanit'],
    websocket: ['yerel', 'url', 'acildi'],
    'ws-mesaj': ['yerel', 'url', 'yanit'],
    'ws-gonder': ['yerel', 'url', 'istek'],
  };

  // A new object of the named fields present in `kaynak`, each passed through `donustur(value, name)`;
  // KAYIT_DISI when any of them has the wrong type.
  function _gozlemKaydiKur(kaynak, adlar, donustur) {
    if (!kaynak || typeof kaynak !== 'object' || Array.isArray(kaynak)) return KAYIT_DISI;
    var kayit = {};
    for (var i = 0; i < adlar.length; i++) {
      var deger = _kendi(kaynak, adlar[i]);
      if (deger === undefined) continue;
      var temiz = donustur(deger, adlar[i]);
      if (temiz === KAYIT_DISI) return KAYIT_DISI;
      kayit[adlar[i]] = temiz;
    }
    return kayit;
  }

  // The record as it may leave, or null.
  function gozlemKaydi(kaynak) {
    var kanal = _kendi(kaynak, 'kanal');
    if (typeof kanal !== 'string' || !Object.prototype.hasOwnProperty.call(GOZLEM_KANALLARI, kanal)) return null;
    var kayit = _gozlemKaydiKur(kaynak, GOZLEM_ORTAK.concat(GOZLEM_KANALLARI[kanal]), function (deger, ad) {
      return ad === 'kanal' ? kanal : GOZLEM_ALANLARI[ad](deger);
    });
    if (kayit === KAYIT_DISI || kayit.t === undefined || kayit.sayfa === undefined) return null;
    return kayit;
  }
