/*
 * Connects page code to the native message handler through two scripts that meet only in DOM
 * events on the window. A call leaves the page's half as an istek event whose detail is JSON text
 * with an id; the relay posts that text to the handler and returns the reply in a yanit event,
 * where the id picks the promise to settle. Native events come in through the function the relay
 * defines on its own window and go on as olay events. Both scripts spell out the three event
 * names, so a change in one needs the same change in the other.
 */
#include "backend/shared/bridge_scripts.h"

namespace lunvar::backend {

namespace {
// Both halves check the origin and the top frame themselves too, in case the allow list ever matches more
// than it should. Requests and answers cross the worlds as JSON text: a text detail is the same value in
// both worlds, an object would not be.
constexpr std::string_view kRelay = R"JS((function () {
  'use strict';
  if (window.top !== window || location.protocol !== 'lunvar:' || location.host !== 'localhost') return;
  var kanallar = window.webkit && window.webkit.messageHandlers;
  var kanal = kanallar && kanallar.kabuk;
  if (!kanal) return;
  var ISTEK = '__kabuk:istek', YANIT = '__kabuk:yanit', OLAY = '__kabuk:olay';
  function yanitla(metin) { window.dispatchEvent(new CustomEvent(YANIT, { detail: metin })); }
  window.addEventListener(ISTEK, function (e) {
    var metin = e.detail;
    if (typeof metin !== 'string') return;
    var id;
    try { id = JSON.parse(metin).id; } catch (_) { return; }
    kanal.postMessage(metin).then(function (yanit) { yanitla(String(yanit)); }, function (hata) {
      var neden = hata && hata.message !== undefined ? hata.message : hata;
      yanitla(JSON.stringify({ id: id, ok: false, error: String(neden) }));
    });
  });
  window.__kabukOlay = function (metin) { window.dispatchEvent(new CustomEvent(OLAY, { detail: String(metin) })); };
})();
)JS";

// Each call takes the next id from sira and stores its resolve and reject pair in bekleyen before
// the event is dispatched, so even an immediate answer finds its entry; the first call sends id 1,
// the next id 2. The entry is deleted before the promise settles, so a second answer with the same
// id is ignored. dinle stores the handler before it asks for event|listen, so an event that
// arrives ahead of the answer still reaches it, and a refused call takes the handler out again.
constexpr std::string_view kPageApi = R"JS((function () {
  'use strict';
  if (window.top !== window || location.protocol !== 'lunvar:' || location.host !== 'localhost') return;
  if (window.__KABUK__) return;
  var ISTEK = '__kabuk:istek', YANIT = '__kabuk:yanit', OLAY = '__kabuk:olay';
  var coz = JSON.parse, yaz = JSON.stringify, Olay = CustomEvent, Vaat = Promise;
  var yay = window.dispatchEvent.bind(window);
  var sira = 0, dinleyiciSira = 0;
  var bekleyen = new Map(), dinleyiciler = new Map();
  function metin(x) {
    if (typeof x === 'string') return x;
    return String(x && x.message !== undefined ? x.message : x);
  }
  window.addEventListener(YANIT, function (e) {
    var y;
    try { y = coz(e.detail); } catch (_) { return; }
    var b = y && bekleyen.get(y.id);
    if (!b) return;
    bekleyen.delete(y.id);
    if (y.ok === true) b[0](y.value); else b[1](metin(y.error));
  });
  window.addEventListener(OLAY, function (e) {
    var o;
    try { o = coz(e.detail); } catch (_) { return; }
    var isleyici = o && dinleyiciler.get(o.id);
    if (typeof isleyici === 'function') isleyici({ event: o.event, id: o.id, payload: o.payload });
  });
  function cagir(komut, args) {
    return new Vaat(function (tamam, red) {
      if (typeof komut !== 'string') { red('komut adı metin olmalı'); return; }
      var id = ++sira, istek;
      try { istek = yaz({ id: id, cmd: komut, args: args === undefined || args === null ? {} : args }); }
      catch (e) { red(metin(e)); return; }
      bekleyen.set(id, [tamam, red]);
      yay(new Olay(ISTEK, { detail: istek }));
    });
  }
  function dinle(ad, isleyici) {
    if (typeof isleyici !== 'function') return Vaat.reject('olay dinleyicisi bir işlev olmalı');
    var id = ++dinleyiciSira;
    dinleyiciler.set(id, isleyici);
    return cagir('event|listen', { event: ad, handler: id }).then(function () {
      return function () {
        dinleyiciler.delete(id);
        return cagir('event|unlisten', { event: ad, eventId: id });
      };
    }, function (hata) { dinleyiciler.delete(id); throw hata; });
  }
  var kabuk = Object.freeze({
    core: Object.freeze({ invoke: function (komut, args) { return cagir(komut, args); } }),
    event: Object.freeze({ listen: dinle }),
    app: Object.freeze({ getVersion: function () { return cagir('app|version', {}); } })
  });
  Object.defineProperty(window, '__KABUK__', { value: kabuk, enumerable: false, configurable: false, writable: false });
})();
)JS";
}  // namespace

std::string_view relay_script() { return kRelay; }
std::string_view page_api_script() { return kPageApi; }

}  // namespace lunvar::backend
