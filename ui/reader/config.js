  // ---------------------------------------------------------------------------------------------------
  // Start: take the configuration.
  //
  // The reader runs in a script world of its own: it shares the document with the portal's scripts but none
  // of their objects, prototypes or globals, so the configuration global, the token and the core address
  // below exist only here, and fetch, Promise, JSON and the timers are this world's own, whatever the portal
  // does to its own. The little that must run in the portal's world (ui/page-world/, the observer) talks to
  // this one through DOM events carrying JSON text (page-channel.js).

  var cfg = window.__MRV_UYAP_CFG__;
  if (!cfg || !cfg.token) return;
  var AGENT = String(cfg.agent || '');
  var TOKEN = String(cfg.token);
  var GOZLEM = cfg.gozlem === true; // the login observer runs in the page's world and hands its records here
  cfg = null;
  try {
    delete window.__MRV_UYAP_CFG__;
  } catch (e) { /* non-configurable: overwritten below */ }
  if (window.__MRV_UYAP_CFG__ !== undefined) {
    try { window.__MRV_UYAP_CFG__ = null; } catch (e) { /* nothing more we can do */ }
  }
  if (window.__MRV_UYAP_ACTIVE__ === true) return;
  window.__MRV_UYAP_ACTIVE__ = true;

  // Short names some sections use.
  var _anahtarlar = Object.keys;
  var _jsonYaz = JSON.stringify;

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

