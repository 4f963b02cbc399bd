  // ---------------------------------------------------------------------------------------------------
  // Work mode, command poll, filing form and the error hook.

  var _mod = 'gozlemci';
  var GOZLEMCI_METNI = "Gözlemci modu: UYAP'ta sizin yerinize işlem yapılmaz — " +
    'dosyayı kendiniz açın, ekrandakiler okunur.';

  function modTazele() {
    return agent('/uyap/mod').then(function (c) {
      _mod = c && c.mod === 'cekim' ? 'cekim' : 'gozlemci';
    }, function () {
      _mod = 'gozlemci';
    });
  }

  function _var(d) {
    return d !== undefined && d !== null && d !== false;
  }

  function _secenekler(d) {
    return d && typeof d === 'object' && !Array.isArray(d) ? d : {};
  }

  async function yokla() {
    var komut;
    try {
      komut = await agent('/uyap/komut');
    } catch (e) {
      return;
    }
    if (!komut || typeof komut !== 'object') return;
    if (komut.dur) {
      durdur = true;
      durum('Durduruluyor…');
    }
    var istenen = KOMUT_SIRASI.filter(function (alan) {
      var tanim = KOMUT_TURLERI[alan];
      return tanim.istendi ? tanim.istendi(komut[alan]) : _var(komut[alan]);
    });
    if (_mod !== 'cekim') {
      if (istenen.length) durum(GOZLEMCI_METNI);
      return;
    }
    // Each job takes the lock at once, so of several jobs in one reply only the first in this order runs.
    istenen.forEach(function (alan) {
      try {
        KOMUT_TURLERI[alan].calistir(komut[alan]);
      } catch (e) { /* a job reports its own failure */ }
    });
  }

  function evrakPaketi(paket) {
    agent('/uyap/evrak/' + encodeURIComponent(String(paket)) + '/talimat')
      .then(evrakDoldur)
      .catch(function (e) { durum('Evrak: ' + ((e && e.message) || e)); });
  }

  // The form fill does not take the job lock: it runs beside a job.
  komutKaydet('evrak_paket', { sira: 50, calistir: evrakPaketi });

  var KANCA_SESSIZLIK = 10000;
  var KANCA_METIN_AZAMI = 500;
  var KANCA_YIGIN_AZAMI = 2000;
  var sonHata = null;
  var sonHataZamani = 0;

  function kancaBildir(kaynak, metin, yigin) {
    try {
      var m = String(metin === undefined || metin === null || metin === '' ? 'bilinmeyen' : metin)
        .slice(0, KANCA_METIN_AZAMI);
      var simdi = Date.now();
      if (m === sonHata && simdi - sonHataZamani < KANCA_SESSIZLIK) return;
      sonHata = m;
      sonHataZamani = simdi;
      // The lock is not touched: an error here can be the portal's own, and freeing the lock for it would
      // let a second job run beside the first. A job's own failure frees the lock in isYurut.
      var y = String(yigin === undefined || yigin === null || yigin === '' ? 'bilinmeyen' : yigin)
        .slice(0, KANCA_YIGIN_AZAMI);
      var etiket = '[' + kaynak + '] ' + m;
      isSonuc('kanca', { ok: false, error: etiket, hatalar: [etiket], yigin: y });
    } catch (e) { /* the hook itself never throws */ }
  }

  function _kancaKur() {
    window.addEventListener('error', function (olay) {
      var h = olay && olay.error;
      kancaBildir('onerror', (h && h.message) || (olay && olay.message) || (olay && olay.type), h && h.stack);
    });
    window.addEventListener('unhandledrejection', function (olay) {
      var r = olay ? olay.reason : undefined;
      var metin = r && typeof r === 'object' && 'message' in r ? r.message : r;
      kancaBildir('unhandledrejection', metin, r && r.stack);
    });
  }

  function calismaliMi() {
    try {
      if (window.top !== window.self) return false;
      return !!window.location.host;
    } catch (e) {
      return false;
    }
  }

