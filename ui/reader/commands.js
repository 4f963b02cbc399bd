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
  // A page script can raise real errors in a loop, each with a new text: at most this many reports go to
  // the core per minute; the first error past the bound sends one report saying so instead, the rest of
  // that minute are dropped.
  var KANCA_DAKIKA = 60000;
  var KANCA_DAKIKA_AZAMI = 10;
  var KANCA_SINIR_METNI = '[kanca] dakikada en çok ' + KANCA_DAKIKA_AZAMI +
    ' hata bildirilir; bu dakikanın kalan hataları bildirilmedi';
  var sonHata = null;
  var sonHataZamani = 0;
  var _kancaDakikasi = 0;
  var _dakikadakiKanca = 0;

  function _kancaMetni(deger, azami) {
    return String(deger === undefined || deger === null || deger === '' ? 'bilinmeyen' : deger).slice(0, azami);
  }

  // Whether one more report fits this minute; the first that does not sends the note of the bound.
  function _kancaSigar(simdi) {
    if (simdi - _kancaDakikasi >= KANCA_DAKIKA) {
      _kancaDakikasi = simdi;
      _dakikadakiKanca = 0;
    }
    _dakikadakiKanca++;
    if (_dakikadakiKanca === KANCA_DAKIKA_AZAMI + 1) {
      isSonuc('kanca', { ok: false, error: KANCA_SINIR_METNI, hatalar: [KANCA_SINIR_METNI], yigin: '' });
    }
    return _dakikadakiKanca <= KANCA_DAKIKA_AZAMI;
  }

  function kancaBildir(kaynak, metin, yigin) {
    try {
      var m = _kancaMetni(metin, KANCA_METIN_AZAMI);
      var simdi = Date.now();
      if (m === sonHata && simdi - sonHataZamani < KANCA_SESSIZLIK) return;
      sonHata = m;
      sonHataZamani = simdi;
      if (!_kancaSigar(simdi)) return;
      // The lock is not touched: an error here can be the portal's own, and freeing the lock for it would
      // let a second job run beside the first. A job's own failure frees the lock in isYurut.
      var etiket = '[' + kaynak + '] ' + m;
      isSonuc('kanca', { ok: false, error: etiket, hatalar: [etiket], yigin: _kancaMetni(yigin, KANCA_YIGIN_AZAMI) });
    } catch (e) { /* the hook itself never throws */ }
  }

  // An error the page-world part saw in the portal's own scripts. Any page script can send this message
  // too: only the two sources are taken, texts only, and the hook's bounds apply as to any error.
  function _sayfaHatasi(veri) {
    var kaynak = _kendi(veri, 'kaynak');
    if (kaynak !== 'onerror' && kaynak !== 'unhandledrejection') return;
    var metin = _kendi(veri, 'metin');
    var yigin = _kendi(veri, 'yigin');
    kancaBildir(kaynak, typeof metin === 'string' ? metin : '', typeof yigin === 'string' ? yigin : '');
  }

  // Only events the browser raised count: a script can dispatch made-up error events on the window. The
  // portal's errors come from the page-world part, of the top frame only.
  function _kancaKur() {
    window.addEventListener('error', function (olay) {
      if (!olay || olay.isTrusted !== true) return;
      var h = olay.error;
      kancaBildir('onerror', (h && h.message) || olay.message || olay.type, h && h.stack);
    });
    window.addEventListener('unhandledrejection', function (olay) {
      if (!olay || olay.isTrusted !== true) return;
      var r = olay.reason;
      var metin = r && typeof r === 'object' && 'message' in r ? r.message : r;
      kancaBildir('unhandledrejection', metin, r && r.stack);
    });
    if (_ustCerceveMi()) sayfadanDinle(KANAL_HATA, _sayfaHatasi, { azami: KANAL_HATA_AZAMI });
  }

  function calismaliMi() {
    try {
      if (!yerindeMi()) return false;
      return !!window.location.host;
    } catch (e) {
      return false;
    }
  }

