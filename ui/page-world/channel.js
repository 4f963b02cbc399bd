  // -------------------------------------------------------------------------------------------------------
  // The channel to the reader's world: events on the document whose detail is JSON text. Only text crosses
  // between the worlds; an object would be the page world's object, with the page's prototypes.
  // The same names are written in ui/reader/page-channel.js.

  var KANAL_YAPRAK = 'mrv-evrak-yaprak';       // reader → here: {yaprak: n} a leaf is being selected
  var KANAL_ENGEL = 'mrv-evrak-engel';         // reader → here: {acik: bool, sure: ms} new windows refused
  var KANAL_BELGE = 'mrv-evrak-yakalandi';     // here → reader: a document the portal loaded
  var KANAL_HATA = 'mrv-sayfa-hatasi';         // here → reader: {kaynak, metin, yigin} a portal error

  var _CustomEvent = window.CustomEvent;
  var _jsonYaz = JSON.stringify;
  var _jsonOku = JSON.parse;

  function gonder(ad, veri) {
    try {
      document.dispatchEvent(new _CustomEvent(ad, { detail: _jsonYaz(veri) }));
    } catch (e) { /* the reader misses one message */ }
  }

  // The handler gets the parsed message, or nothing when the detail is not JSON text of an object.
  function dinle(ad, isle) {
    document.addEventListener(ad, function (olay) {
      try {
        var metin = olay.detail;
        if (typeof metin !== 'string') return;
        var veri = _jsonOku(metin);
        if (veri && typeof veri === 'object') isle(veri);
      } catch (e) { /* not ours */ }
    });
  }
