// Login protocol observer for the UYAP window. The shell injects it, only when it runs with MRV_GOZLEM=1,
// into every frame ahead of the reader. While the lawyer logs in with his or her own e-signature it records
// the shape of the login flow: which addresses are called, how the local signing service is spoken to,
// where the challenge comes from and where the signature goes. It collects no secrets: PIN and password
// fields are never read, long Base64 values are reduced to their length, identity and telephone numbers are
// masked, and the records go to the local core on this computer only. It never changes what the page does
// and never throws into it. All state lives in this closure; the page sees the guard flag and `MvGozlem`.
(function () {
  'use strict';

  // One observer per window: a second run (the start-up script again, a re-injection) does nothing.
  try {
    if (window.__mrvGozlem) return;
    window.__mrvGozlem = true;
  } catch (e) {
    return;
  }

  var VARSAYILAN_AJAN = 'http://127.0.0.1:8791';
  var KAYIT_YOLU = '/uyap/gozlem/kayit';
  // Web socket addresses count too: a local signing service may answer on ws://127.0.0.1.
  var YEREL = /^(https?|wss?):\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d+)?/i;
  var YEREL_AJAN = /^https?:\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d+)?$/i;

  function yerelMi(adres) {
    return typeof adres === 'string' && YEREL.test(adres);
  }

  // The configuration global is still there: the observer runs before the reader, which deletes it. The
  // records may only ever go to this computer, so an address that is not a loopback one is not taken.
  var AJAN = VARSAYILAN_AJAN;
  var JETON = '';
  try {
    var cfg = window.__MRV_UYAP_CFG__;
    if (cfg && typeof cfg === 'object') {
      var verilen = String(cfg.agent || '').replace(/\/+$/, '');
      if (YEREL_AJAN.test(verilen)) AJAN = verilen;
      if (typeof cfg.token === 'string') JETON = cfg.token;
    }
  } catch (e) { /* the defaults */ }

