  // ---------------------------------------------------------------------------------------------------
  // Start: take the configuration and hide it from the portal's scripts.

  var cfg = window.__MRV_UYAP_CFG__;
  if (!cfg || !cfg.token) return;
  var AGENT = String(cfg.agent || '');
  var TOKEN = String(cfg.token);
  cfg = null;
  try {
    delete window.__MRV_UYAP_CFG__;
  } catch (e) { /* non-configurable: overwritten below */ }
  if (window.__MRV_UYAP_CFG__ !== undefined) {
    try { window.__MRV_UYAP_CFG__ = null; } catch (e) { /* nothing more we can do */ }
  }
  if (window.__MRV_UYAP_ACTIVE__ === true) return;
  window.__MRV_UYAP_ACTIVE__ = true;

  // The built-ins the reader needs, taken before the portal's scripts run. The portal can replace fetch,
  // Headers or JSON, and plant accessors on Object.prototype that every plain object inherits: a request
  // built from plain objects would hand the token header to such an accessor. Requests are therefore built
  // from objects without a prototype and sent through the fetch taken here.
  var _fetch = window.fetch.bind(window);
  var _nesne = Object.create;
  var _anahtarlar = Object.keys;
  var _jsonOku = JSON.parse;
  var _jsonYaz = JSON.stringify;
  var _Promise = window.Promise;
  var _AbortController = window.AbortController;
  var _setTimeout = window.setTimeout.bind(window);
  var _clearTimeout = window.clearTimeout.bind(window);
  var _uygula = Function.prototype.call.bind(Function.prototype.call); // _uygula(f, this, ...) = f.call(this, ...)
  var _yanitMetni = window.Response && window.Response.prototype.text;
  var _abortEt = _AbortController && _AbortController.prototype.abort;

  var durdur = false; // stop flag: every wait and every step of a long job looks at it
  var mesgul = false; // job lock shared by every job of the reader
  var SELECTORS = Object.create(null); // calibrated selectors from the core's portal profile, by kind

  // ---------------------------------------------------------------------------------------------------
  // Waits and documents.

  var BEKLEME_ADIMI = 100;

  // Waits in short steps so a stop request ends any wait within one step.
  function bekle(ms) {
    return new Promise(function (bitti) {
      var kalan = Math.max(0, Number(ms) || 0);
      (function adim() {
        if (durdur || kalan <= 0) { bitti(); return; }
        var parca = Math.min(BEKLEME_ADIMI, kalan);
        kalan -= parca;
        setTimeout(adim, parca);
      })();
    });
  }

  // The frames in document order. The tag collections are kept by the browser between changes of the
  // page, and a page holds frames of one kind at most; a selector query would walk the whole page on
  // every poll.
  function _cerceveler() {
    var ic = document.getElementsByTagName('iframe');
    var cerceve = document.getElementsByTagName('frame');
    if (!cerceve.length) return ic;
    if (!ic.length) return cerceve;
    return document.querySelectorAll('iframe,frame');
  }

  function docList() {
    var liste = [document];
    var cerceveler = _cerceveler();
    for (var i = 0; i < cerceveler.length; i++) {
      try {
        var d = cerceveler[i].contentDocument;
        if (d && d.body) liste.push(d);
      } catch (e) { /* another origin: not ours to read */ }
    }
    return liste;
  }

