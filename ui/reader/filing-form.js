  // ---------------------------------------------------------------------------------------------------
  // The filing form.

  function _seciciIleBul(secici) {
    if (typeof secici !== 'string' || !secici) return null;
    try {
      return document.querySelector(secici);
    } catch (e) {
      return null;
    }
  }

  function _etiketleBul(ipuclari) {
    var liste = Array.isArray(ipuclari) ? ipuclari : typeof ipuclari === 'string' ? [ipuclari] : [];
    // Turkish capitals fold as the lawyer reads them: "YARGI BİRİMİ" is the hint "yargı birimi".
    liste = liste.filter(function (i) { return typeof i === 'string' && normalize(i); }).map(normalize);
    if (!liste.length) return null;
    var etiketler = document.querySelectorAll('label');
    for (var i = 0; i < etiketler.length; i++) {
      var metin = normalize(etiketler[i].textContent);
      if (!liste.some(function (ip) { return metin.indexOf(ip) >= 0; })) continue;
      var hedef = null;
      var icin = etiketler[i].getAttribute('for');
      if (icin) hedef = document.getElementById(icin);
      else if (etiketler[i].parentElement) hedef = etiketler[i].parentElement.querySelector('input,select,textarea');
      if (hedef) return hedef;
    }
    return null;
  }

  // The option meant by a value: the one that reads exactly like it, else the only one that holds it as
  // whole words ("2. İş Mahkemesi" is not inside "12. İş Mahkemesi"); several such, or none: no option.
  function _secenekSirasi(alan, deger) {
    var aranan = normalize(deger);
    if (!aranan) return -1;
    var kapsayan = [];
    for (var i = 0; i < alan.options.length; i++) {
      var metin = normalize(alan.options[i].text);
      if (metin === aranan) return i;
      if ((' ' + metin + ' ').indexOf(' ' + aranan + ' ') >= 0) kapsayan.push(i);
    }
    return kapsayan.length === 1 ? kapsayan[0] : -1;
  }

  // Writes a field; false when there is no field or, for a select, no option for the value (the field
  // is then reported missing and left as it was).
  function _degerYaz(alan, deger) {
    if (!alan || deger === undefined || deger === null) return false;
    try {
      var metin = String(deger);
      if (alan.tagName === 'SELECT') {
        var sira = _secenekSirasi(alan, metin);
        if (sira < 0) return false;
        alan.selectedIndex = sira;
      } else {
        alan.value = metin;
      }
      _olayTetikle(alan, 'input');
      _olayTetikle(alan, 'change');
      return true;
    } catch (e) {
      return false;
    }
  }

  // The package is fetched from the core only, through the shell like every call: a path that would lead
  // anywhere else is refused here, before the shell's own check.
  var PAKET_TABANI = 'http://cekirdek.invalid';

  function _paketYolu(yol) {
    if (typeof yol !== 'string' || yol.charAt(0) !== '/') return null;
    try {
      var adres = new URL(PAKET_TABANI + yol);
      return adres.origin === PAKET_TABANI ? adres.pathname + adres.search : null;
    } catch (e) {
      return null;
    }
  }

  // The shell hands the package's bytes over as base64 text (a reply carries text only).
  function _paketBaytlari(b64) {
    var ikili = atob(b64);
    var baytlar = new Uint8Array(ikili.length);
    for (var i = 0; i < ikili.length; i++) baytlar[i] = ikili.charCodeAt(i);
    return baytlar;
  }

  async function _dosyaKoy(girdi, yol, ad) {
    try {
      var paket = _paketYolu(yol);
      if (!girdi || !paket) return false;
      var yanit = _yanitOku(await _sinirla(_ajanaSor(paket, 'GET'), AJAN_SURESI));
      if (!yanit || yanit.kod < 200 || yanit.kod >= 300) return false;
      var dosya = new File([_paketBaytlari(yanit.metin)], String(ad || 'evrak'), { type: 'application/octet-stream' });
      var aktarim = new DataTransfer();
      aktarim.items.add(dosya);
      girdi.files = aktarim.files;
      _olayTetikle(girdi, 'change');
      return true;
    } catch (e) {
      return false;
    }
  }

  var IMZA_HATASI_AZAMI = 120;

  async function evrakDoldur(talimat) {
    talimat = talimat && typeof talimat === 'object' ? talimat : {};
    var sec = _secenekler(talimat.secililer);
    var ipucu = _secenekler(talimat.etiket_ipuclari);
    var alanlar = _secenekler(talimat.alanlar);
    function bul(anahtar) { return _seciciIleBul(sec[anahtar]) || _etiketleBul(ipucu[anahtar]); }
    var rapor = {
      esasNo: _degerYaz(bul('esas_no'), alanlar.esasNo),
      birim: _degerYaz(bul('birim'), alanlar.birim),
      evrakTuru: _degerYaz(bul('evrak_turu'), alanlar.evrakTuru),
      dosya: false,
    };
    var girdi = _seciciIleBul(sec.dosya_secici) || document.querySelector("input[type='file']");
    rapor.dosya = await _dosyaKoy(girdi, talimat.indirme_yolu, alanlar.dosyaAdi);
    // The send button is the lawyer's to press: it is only shown.
    var gonder = _seciciIleBul(sec.gonder_dugmesi);
    if (gonder) {
      gonder.style.outline = '3px solid #c0271d';
      gonder.style.outlineOffset = '2px';
      try { gonder.scrollIntoView({ behavior: 'smooth', block: 'center' }); } catch (e) { /* old engine */ }
    }
    var eksik = ['esasNo', 'birim', 'evrakTuru', 'dosya'].filter(function (a) { return !rapor[a]; });
    var imzaNotu = '';
    if (talimat.imzali === false) {
      imzaNotu = ' ⚠ BU EVRAK E-İMZASIZ hazırlandı';
      if (talimat.imza_hatasi !== undefined && talimat.imza_hatasi !== null && talimat.imza_hatasi !== '') {
        imzaNotu += ' (' + String(talimat.imza_hatasi).slice(0, IMZA_HATASI_AZAMI) + ')';
      }
      imzaNotu += ' — göndermeden ÖNCE portalda kendiniz imzalayın.';
      _cubukRengi('#fee2e2', '#b3122f');
      if (durumEl) durumEl.style.color = '#7f1d1d';
    }
    durum((eksik.length
      ? 'Form kısmen dolduruldu (eksik: ' + eksik.join(', ') + "). Kontrol edip GÖNDER'e siz basın."
      : "Form dolduruldu. Kontrol edip GÖNDER'e siz basın.") + imzaNotu);
    return rapor;
  }

