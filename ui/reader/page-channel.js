  // ---------------------------------------------------------------------------------------------------
  // The channel to the page's world (ui/page-world/ and the observer): events on the document whose detail
  // is JSON text, the same names there. Whatever arrives is outside input: any portal script can send these
  // events too, so it is parsed here, read by own properties and checked before use.

  var KANAL_YAPRAK = 'mrv-evrak-yaprak';     // → page: {yaprak: n} a leaf is being selected (0: capture off)
  var KANAL_ENGEL = 'mrv-evrak-engel';       // → page: {acik: bool, sure: ms} no new window meanwhile
  var KANAL_BELGE = 'mrv-evrak-yakalandi';   // ← page: a document the portal loaded for a leaf
  var KANAL_PARTI = 'mrv-gozlem-parti';      // ← observer: {kayitlar: [...], ayrilirken: bool}
  var KANAL_HATA = 'mrv-sayfa-hatasi';       // ← page: {kaynak, metin, yigin} an error of the portal's
  var KANAL_HATA_AZAMI = 8 * 1024;           // a message and a stack as the page part cuts them
  var KANAL_METIN_AZAMI = 40 * 1024 * 1024;  // a captured document of 25 MB as Base64, with room to spare

  // What arrives from the page's world is taken from the top frame's channel only: there is one page-world
  // part and one observer per frame, and a frame's own copy would multiply every bound by the frames.
  function _ustCerceveMi() {
    try {
      return window.top === window.self;
    } catch (e) {
      return false;
    }
  }

  function sayfayaGonder(ad, veri) {
    try {
      document.dispatchEvent(new CustomEvent(ad, { detail: JSON.stringify(veri) }));
    } catch (e) { /* the page part misses one message */ }
  }

  // The handler gets the parsed message (objects without a prototype), or nothing for anything else.
  // secenek.azami: a longer text is not even parsed (by default the channel's bound); secenek.duz: parsed
  // by this world's plain JSON.parse, many times faster on a large message, for a handler that reads only
  // own properties (`_kendi`) and checks every value's type.
  function sayfadanDinle(ad, isle, secenek) {
    var sinir = (secenek && secenek.azami) || KANAL_METIN_AZAMI;
    var coz = secenek && secenek.duz ? JSON.parse : jsonOku;
    document.addEventListener(ad, function (olay) {
      try {
        var metin = olay.detail;
        if (typeof metin !== 'string' || metin.length > sinir) return;
        var veri = coz(metin);
        if (veri && typeof veri === 'object' && !Array.isArray(veri)) isle(veri);
      } catch (e) { /* not a message */ }
    });
  }

  // -- The observer's batches, relayed to the core from the top frame only, each record rebuilt and masked
  // again here (observer-records.js). The reader's own calls go to the shell as messages and never pass the
  // page's network, so the observer cannot see them; a record of a call the page itself made to a core path
  // on this computer is dropped all the same: the research log holds the portal's traffic, never what the
  // core is told. The shell makes each call, so a batch handed over as the page ends still reaches the core.

  var GOZLEM_YOLU = '/uyap/gozlem/kayit';
  var PARTI_AZAMI = 50;
  var PARTI_METNI_AZAMI = 512 * 1024;
  // Any page script can send batches too: at most this many go to the core per period, the rest are dropped.
  var PARTI_HIZI = 20;
  var PARTI_DONEMI = 10000;
  var _partiDonemi = 0;
  var _donemdekiParti = 0;
  // A loopback address (any port: the reader does not know the core's) at one of the core's paths.
  var CEKIRDEK_ADRESI = /^(https?|wss?):\/\/(127\.0\.0\.1|localhost\.?|\[::1\])(:\d+)?\/(uyap\/|health([/?#;]|$))/i;

  function _cekirdekAdresiMi(adres) {
    return typeof adres === 'string' && CEKIRDEK_ADRESI.test(adres.trim());
  }

  function _gozlemPartisi(veri) {
    var kayitlar = _kendi(veri, 'kayitlar');
    if (!Array.isArray(kayitlar)) return;
    var kalan = [];
    kayitlar.slice(0, PARTI_AZAMI).forEach(function (k) {
      if (_cekirdekAdresiMi(_kendi(k, 'url'))) return;
      var kayit = gozlemKaydi(k);
      if (kayit) kalan.push(kayit);
    });
    if (!kalan.length) return;
    var govde = JSON.stringify({ kayitlar: kalan });
    if (govde.length > PARTI_METNI_AZAMI) return;
    var simdi = Date.now();
    if (simdi - _partiDonemi >= PARTI_DONEMI) { _partiDonemi = simdi; _donemdekiParti = 0; }
    if (++_donemdekiParti > PARTI_HIZI) return;
    agent(GOZLEM_YOLU, { method: 'POST', body: govde })
      .catch(function () { /* lost, never retried */ });
  }

  function gozlemAktar() {
    if (GOZLEM && _ustCerceveMi()) sayfadanDinle(KANAL_PARTI, _gozlemPartisi);
  }
