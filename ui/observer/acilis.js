// Login protocol observer for the UYAP window. The shell injects it, only when it runs with MRV_GOZLEM=1,
// into every frame, in the page's own world. While the lawyer logs in with his or her own e-signature it
// records the shape of the login flow: which addresses are called, how the local signing service is spoken
// to, where the challenge comes from and where the signature goes. It collects no secrets: PIN and password
// fields are never read, secret-named values are hidden, long Base64 values are reduced to their length,
// identity and telephone numbers are masked. It holds no token and no core address: its batches go, as JSON
// text in a DOM event, to the reader's own script world, which takes them from the top frame only, drops
// every record of a call to the core, masks the rest again with its own built-ins and sends them to the core
// on this computer only. It never changes what the page does and never throws into it. All state lives in
// this closure; the page sees the guard flag and `MvGozlem`.
(function () {
  'use strict';

  // One observer per window: a second run (the start-up script again, a re-injection) does nothing.
  try {
    if (window.__mrvGozlem) return;
    window.__mrvGozlem = true;
  } catch (e) {
    return;
  }

  // Web socket addresses count too: a local signing service may answer on ws://127.0.0.1.
  var YEREL = /^(https?|wss?):\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d+)?/i;

  function yerelMi(adres) {
    return typeof adres === 'string' && YEREL.test(adres);
  }

