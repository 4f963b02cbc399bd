  // -------------------------------------------------------------------------------------------------------
  // No service worker in the UYAP window. A service worker of the portal's origin is shown every request of
  // the pages it controls; in WebKit that includes the requests of the reader's own world (the token header
  // with them). So registration is refused, and a registration the origin made earlier is removed.

  var HIZMET_CALISANI_YOK = 'Bu pencerede hizmet çalışanı kullanılamaz.';

  function hizmetCalisaniKapat() {
    var kap = navigator.serviceWorker;
    if (!kap) return;
    try {
      Object.defineProperty(Object.getPrototypeOf(kap), 'register', {
        configurable: false, writable: false,
        value: function () { return Promise.reject(new DOMException(HIZMET_CALISANI_YOK, 'SecurityError')); },
      });
    } catch (e) { /* already fixed by an earlier copy */ }
    try {
      kap.getRegistrations().then(function (kayitlar) {
        kayitlar.forEach(function (k) { k.unregister(); });
      }, function () { /* none to remove */ });
    } catch (e) { /* none to remove */ }
  }
