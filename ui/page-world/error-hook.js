  // -------------------------------------------------------------------------------------------------------
  // The portal's own uncaught errors and unhandled promise rejections, handed to the reader, whose error
  // hook reports them to the core: the reader's world sees only the errors of its own scripts. Top frame
  // only (the reader takes these from the top frame's channel alone), and only events the browser raised:
  // a page script can dispatch any number of made-up error events, which are no errors of the page.
  // Texts are cut here as the report cuts them, so a message stays small; the reader cuts them again.

  var HATA_METNI_AZAMI = 500;
  var HATA_YIGINI_AZAMI = 2000;

  // A value of the page's as text, or '' for none. Reading it can run the page's own getters and
  // `toString`, which may throw.
  function _kesikMetin(deger, azami) {
    try {
      if (deger === undefined || deger === null || deger === '') return '';
      return String(deger).slice(0, azami);
    } catch (e) {
      return '';
    }
  }

  function _hataGonder(kaynak, metin, yigin) {
    gonder(KANAL_HATA, {
      kaynak: kaynak,
      metin: _kesikMetin(metin, HATA_METNI_AZAMI),
      yigin: _kesikMetin(yigin, HATA_YIGINI_AZAMI),
    });
  }

  function _hataOlayi(olay) {
    if (!olay.isTrusted) return;
    var metin;
    var yigin;
    try {
      var h = olay.error;
      metin = (h && h.message) || olay.message || olay.type;
      yigin = h && h.stack;
    } catch (e) { /* the error's getters threw: reported without its texts */ }
    _hataGonder('onerror', metin, yigin);
  }

  function _reddedilmeOlayi(olay) {
    if (!olay.isTrusted) return;
    var metin;
    var yigin;
    try {
      var r = olay.reason;
      metin = r && typeof r === 'object' && 'message' in r ? r.message : r;
      yigin = r && r.stack;
    } catch (e) { /* as above */ }
    _hataGonder('unhandledrejection', metin, yigin);
  }

  function hataKancasiKur() {
    if (window.top !== window.self) return;
    window.addEventListener('error', _hataOlayi);
    window.addEventListener('unhandledrejection', _reddedilmeOlayi);
  }
