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

  // Taken before the portal's scripts run, so a portal wrapper around fetch never sees the token header.
  var _fetch = window.fetch.bind(window);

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

  function docList() {
    var liste = [document];
    var cerceveler = document.querySelectorAll('iframe,frame');
    for (var i = 0; i < cerceveler.length; i++) {
      try {
        var d = cerceveler[i].contentDocument;
        if (d && d.body) liste.push(d);
      } catch (e) { /* another origin: not ours to read */ }
    }
    return liste;
  }

