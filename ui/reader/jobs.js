  // ---------------------------------------------------------------------------------------------------
  // Jobs: the lock, the one report of every job, and the sync job.

  var aktifIs = 0; // id of the job holding the lock, 0 when free
  var isSayaci = 0;

  function _hataMetni(e) {
    var m = e && typeof e === 'object' && 'message' in e ? e.message : e;
    return m === undefined || m === null || m === '' ? 'bilinmeyen hata' : String(m);
  }

  // Runs one job under the lock. A job refused by the lock is dropped (the core hands a command out once
  // and the lawyer sees the running job). A job that runs ends in exactly one report to the core, also
  // when its body throws: the body's error becomes the report's error, and the lock is freed here, so a
  // broken job can never hold the lock nor be silent.
  // tur: the report's job type; govde: async function returning the report body; metin: the button's text.
  async function isYurut(tur, govde, metin) {
    if (mesgul) return false;
    mesgul = true;
    durdur = false;
    var kimlik = ++isSayaci;
    aktifIs = kimlik;
    var sonuc;
    try {
      _dugme(metin || 'Okunuyor…', true);
      sonuc = await govde();
      if (!sonuc || typeof sonuc !== 'object') sonuc = { ok: false, error: 'iş sonuç vermedi' };
    } catch (e) {
      var hata = _hataMetni(e);
      sonuc = { ok: false, error: hata, hatalar: [hata], durduruldu: durdur };
      durum(tur + ': ' + hata);
    }
    try {
      await isSonuc(tur, sonuc);
    } finally {
      if (aktifIs === kimlik) {
        aktifIs = 0;
        mesgul = false;
        _dugme(DUGME_METNI, false);
      }
    }
    return true;
  }

  function calistir(turler) {
    return isYurut('senkron', async function () {
      durum('Sayfa okunuyor, veriler cihazınızda maskeleniyor…');
      var sonuclar = await senkron(turler);
      var hatali = sonuclar.filter(function (s) { return !s.ok; });
      var ozet = eksikOzeti(sonuclar);
      var kaydeden = sonuclar.filter(function (s) { return s.saved > 0; });
      var metin;
      if (hatali.length) metin = 'Hata: ' + hatali[0].error;
      else if (kaydeden.length) {
        metin = kaydeden.map(function (s) { return s.kind + ': ' + s.saved; }).join(' · ') + ' kayıt aktarıldı';
      } else metin = 'Bu sayfada tanınan bir liste bulunamadı';
      if (ozet) metin += ' · ' + ozet;
      durum(metin);
      if (ozet) _cubukRengi('#fef3c7', '#b45309');
      else _cubukRengi('#fff', '#e5e2dc');
      var toplamEksik = 0;
      var toplamOkunan = 0;
      sonuclar.forEach(function (s) {
        if (s.eksik > 0) toplamEksik += s.eksik;
        if (s.okunan > 0) toplamOkunan += s.okunan;
      });
      return {
        ok: !ozet && !hatali.length,
        eksik_uyari: ozet || null,
        eksik: toplamEksik,
        okunan: toplamOkunan,
        hatalar: hatali.map(function (s) { return s.kind + ': ' + (s.error || 'okunamadı'); }),
        sayfaBoyutu: sonuclar.length ? sonuclar[0].sayfaBoyutu : null,
        turler: sonuclar,
      };
    }, 'Okunuyor…');
  }

  komutKaydet('sync', {
    sira: 10,
    istendi: function (d) { return Array.isArray(d) && d.length > 0; },
    calistir: function (d) { calistir(d.filter(function (t) { return typeof t === 'string'; })); },
  });
