  // ---------------------------------------------------------------------------------------------------
  // Start: take the configuration and the shell's message handler.
  //
  // The reader runs in a script world of its own: it shares the document with the portal's scripts but none
  // of their objects, prototypes or globals, so the configuration global and the handler below exist only
  // here, and Promise, JSON and the timers are this world's own, whatever the portal does to its own. The
  // little that must run in the portal's world (ui/page-world/, the observer) talks to this one through DOM
  // events carrying JSON text (page-channel.js). The reader holds neither the window token nor the core's
  // address: every call to the core is a message to the shell, which checks it, adds the token and makes
  // the call itself (core-client.js).

  var cfg = window.__MRV_UYAP_CFG__;
  if (!cfg || typeof cfg !== 'object') return;
  var KOKENLER = _kokenListesi(cfg.kokenler); // the portal origins the reader works on
  var GOZLEM = cfg.gozlem === true; // the login observer runs in the page's world and hands its records here
  cfg = null;
  try {
    delete window.__MRV_UYAP_CFG__;
  } catch (e) { /* non-configurable: overwritten below */ }
  if (window.__MRV_UYAP_CFG__ !== undefined) {
    try { window.__MRV_UYAP_CFG__ = null; } catch (e) { /* nothing more we can do */ }
  }
  // Taken once: the shell registers it for this world only, so no page script can reach or replace it.
  var AJAN_KAPISI = _ajanKapisi();
  // Anywhere but the portal's top frame the reader starts nothing: no timer, no toolbar, no listener, no
  // message. The window can be taken to any site by a link or a redirect, and frames of any origin load.
  if (!AJAN_KAPISI || !yerindeMi()) return;
  if (window.__MRV_UYAP_ACTIVE__ === true) return;
  window.__MRV_UYAP_ACTIVE__ = true;

  // The allowed origins as the browser writes them (scheme://host[:port], default ports left out); anything
  // that is not an http(s) address is dropped.
  function _kokenListesi(liste) {
    var kokenler = [];
    if (!Array.isArray(liste)) return kokenler;
    liste.forEach(function (k) {
      try {
        var adres = new URL(String(k));
        if (adres.protocol === 'https:' || adres.protocol === 'http:') kokenler.push(adres.origin);
      } catch (e) { /* not an address */ }
    });
    return kokenler;
  }

  function _ajanKapisi() {
    try {
      var kapi = window.webkit.messageHandlers.mrvAjan;
      return kapi && typeof kapi.postMessage === 'function' ? kapi : null;
    } catch (e) {
      return null;
    }
  }

  // Whether this document is the top frame on an allowed portal origin: checked at start and again before
  // every message to the shell.
  function yerindeMi() {
    try {
      return window.top === window.self && KOKENLER.indexOf(window.location.origin) >= 0;
    } catch (e) {
      return false;
    }
  }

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

