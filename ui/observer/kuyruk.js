  // -----------------------------------------------------------------------------------------------------
  // Records and their batches to the core.

  // Taken before the hooks below are installed: the observer's own batches must not be observed.
  var _fetch = typeof window.fetch === 'function' ? window.fetch : null;
  var kuyruk = [];
  var PARTI_BOYU = 10;

  function _sayfa() {
    try {
      return String(location.href).split(/[?#]/)[0];
    } catch (e) {
      return '';
    }
  }

  function kaydet(kayit) {
    try {
      kayit.t = new Date().toISOString();
      kayit.sayfa = kisalt(_sayfa());
      kuyruk.push(kayit);
      if (kuyruk.length >= PARTI_BOYU) bosalt();
    } catch (e) { /* a record is never worth a page error */ }
  }

  // A batch is sent once; a core that is down loses it. `ayrilirken` keeps the request alive while the page
  // unloads (such a request has a small body limit, so it is used only then). Answers how many records left.
  function bosalt(ayrilirken) {
    try {
      if (!kuyruk.length || !_fetch) return 0;
      var parti = kuyruk.splice(0, kuyruk.length);
      var istek = {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-MRV-Uyap': JETON },
        body: JSON.stringify({ kayitlar: parti }),
      };
      if (ayrilirken === true) istek.keepalive = true;
      var s = _fetch.call(window, AJAN + KAYIT_YOLU, istek);
      if (s && typeof s.then === 'function') s.then(null, function () { /* lost, never retried */ });
      return parti.length;
    } catch (e) {
      return 0; // lost, never retried
    }
  }

