'use strict';
/* ===== Vault set-up and unlock ============================================================== */

const EPOSTA_SMS_METNI = 'e-posta + SMS doğrulamasıyla e-imzanızı yeniden tanımlayın (kasanız ve verileriniz olduğu gibi kalır)';
const PIN_HAKKI_AZ_METNI = "Kartınızda PIN hakkı azaldı. PIN'inizden kesinlikle eminseniz Adalet E-imza açıkken tekrar deneyin; " +
  "emin değilseniz kartı kilitlemeyin: PIN'inizi PUK ile yenileyin ya da " + EPOSTA_SMS_METNI + '.';
const KART_MUHRU_ADALET_METNI = "Adalet E-imza açık; kasanız kartla doğrudan açılır — Adalet E-imza'yı kapatıp tekrar deneyin.";
const KART_KULLANILAMIYOR_METNI = 'E-imza kartı şu an kullanılamıyor. Kartla açamıyorsanız ' + EPOSTA_SMS_METNI + '.';
const PIN_GONDERILMEDI = ' PIN gönderilmedi.';

// Used only when the core's error carries no message of its own.
const ACMA_HATA_YEDEK = {
  PIN_HATALI: 'PIN hatalı.',
  PIN_KILITLI: "Kartınızın PIN'i kilitli. PUK için e-imza sağlayıcınıza başvurun; bu arada “Kartımı kaybettim” yolunu kullanabilirsiniz.",
  PIN_HAKKI_AZ: PIN_HAKKI_AZ_METNI + PIN_GONDERILMEDI,
  DENEME_SINIRI: PIN_HAKKI_AZ_METNI + PIN_GONDERILMEDI,
  ADALET_ACILDI: 'Adalet E-imza tam bu sırada açıldı; kartın kilitlenmemesi için PIN gönderilmedi.',
  ADALET_YANIT_VERMIYOR: 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kasanız kartınızla açılır.' + PIN_GONDERILMEDI,
  KART_YOK: 'E-imza kartı bulunamadı; kartınızı takıp tekrar deneyin.' + PIN_GONDERILMEDI,
  KART_HAZIR_DEGIL: 'E-imza kartınız henüz hazır değil (okuyucu/sürücü başlatılıyor ya da kart okuma sırasında çıkarıldı). ' +
    'Kartı takılı bırakıp birkaç saniye sonra tekrar deneyin.' + PIN_GONDERILMEDI,
  KART_COKLU_CIKARIN: 'Birden fazla e-imza kartı takılı — yalnız kendi kartınızı takılı bırakın.' + PIN_GONDERILMEDI,
  BAGLI_KART_YOK: 'Takılı kart bu kasaya bağlı değil; kendi kartınızı takın.' + PIN_GONDERILMEDI,
  SERTIFIKA_OKUNAMADI: 'Karttaki sertifika okunamadı; kartı çıkarıp yeniden takın.' + PIN_GONDERILMEDI,
  DOGRUDAN_KART_YOK: "E-imza kart sürücüsü bulunamadı. Adalet E-imza'yı açarsanız kartınız kullanılabilir." + PIN_GONDERILMEDI,
  DOGRUDAN_DESTEKLENMIYOR: "Kartınız bu bilgisayarda doğrudan kullanılamıyor. Adalet E-imza'yı açarsanız kartınız kullanılabilir." + PIN_GONDERILMEDI,
  DOGRUDAN_KULLANILAMIYOR: 'E-imza kartı şu an kullanılamıyor; birkaç saniye sonra tekrar deneyin.' + PIN_GONDERILMEDI,
  ADALET_ACIK_KART_MUHRU: KART_MUHRU_ADALET_METNI + PIN_GONDERILMEDI,
  YEDEK_ESKI_KART_MUHRU: 'Bu yedek eski kart mührü taşıyor ve kartla açılamıyor. Yedeği eski bilgisayarda kasanızı açıp ' +
    'kartınızla yeniden alın ya da yedeğin kasa şifresini kullanın.' + PIN_GONDERILMEDI,
  SERTIFIKA_SECIMI: 'Kartınızda birden çok e-imza sertifikası var; kullanılacak olanı seçin.' + PIN_GONDERILMEDI,
  SERTIFIKA_UYGUN_YOK: 'Kartta kasaya bağlanabilecek geçerli bir nitelikli e-imza sertifikası bulunamadı.' + PIN_GONDERILMEDI,
  SERTIFIKA_SURESI_DOLMUS: 'E-imza sertifikanızın süresi dolmuş; süresi dolmuş sertifika kasaya bağlanamaz. ' +
    'Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyip yenilenmiş kartınızla tekrar deneyin.',
  ADALET_SURE_REDDI: "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı kapatın; kasanız kartınızla " +
    'doğrudan açılır. PIN kartınıza gönderilmedi.',
  KART_MESGUL: 'Kart işlemi sürüyor; birkaç saniye sonra tekrar deneyin.',
  KART_HATASI: 'Kart okunurken hata oluştu; birkaç saniye sonra tekrar deneyin.',
};

const KART_OKUNUYOR = 'Kart okunuyor…';
const PIN_GEREKLI = "Kart PIN'i gerekli.";
const KURTARMA_KODU_DESENI = /kurtarma\s*kod/i;

/* Texts keyed by a code from the core: only the table's own keys count (never "constructor" & co.). */
function _tablodan(tablo, anahtar) {
  return typeof anahtar === 'string' && Object.prototype.hasOwnProperty.call(tablo, anahtar) ? tablo[anahtar] : '';
}

function _kodsuzMetin(m, kod) {
  const metin = m === undefined || m === null ? '' : String(m);
  if (!KURTARMA_KODU_DESENI.test(metin)) return metin;
  return _tablodan(ACMA_HATA_YEDEK, kod) || KART_KULLANILAMIYOR_METNI;
}

function _acmaHataMetni(e) {
  const veri = e && e.veri && typeof e.veri === 'object' ? e.veri : {};
  const kod = e ? e.kod : undefined;
  let m;
  if (_dizeMi(veri.mesaj) && e.message) m = e.message;
  else if (_tablodan(ACMA_HATA_YEDEK, kod)) m = _tablodan(ACMA_HATA_YEDEK, kod);
  else if (e && e.message) m = e.message;
  else m = String(e);
  m = _kodsuzMetin(m, kod);
  const kalan = veri.kalan_dogrudan_deneme;
  if (kod === 'PIN_HATALI' && typeof kalan === 'number' && isFinite(kalan) && !/deneme|hakk|kapatıld/i.test(m)) {
    if (kalan > 0) m += ' Bu uygulamada en fazla ' + kalan + ' deneme hakkınız kaldı.';
    else m += ' ' + PIN_HAKKI_AZ_METNI + ' Yanlış PIN kartı kilitler (PUK gerekir).';
  }
  return m;
}

/* ----- Certificate choice ----- */
function _sertifikaSecimiGoster(kutuId, errEl, adaylar) {
  const eski = $(kutuId);
  if (eski) eski.remove();
  if (!errEl || !Array.isArray(adaylar) || !adaylar.length) return;
  const kutu = document.createElement('div');
  kutu.id = kutuId;
  kutu.className = 'secim';
  const baslik = document.createElement('div');
  baslik.textContent = "Kartınızda birden çok e-imza sertifikası var. Kullanılacak olanı seçin, PIN'inizi yeniden yazıp tekrar basın.";
  kutu.appendChild(baslik);
  adaylar.forEach(function (a) {
    a = a && typeof a === 'object' ? a : {};
    const sha = a.sha256 === undefined || a.sha256 === null ? '' : String(a.sha256);
    const etiket = document.createElement('label');
    const secenek = document.createElement('input');
    secenek.type = 'radio';
    secenek.name = kutuId + 'Secim';
    secenek.value = sha;
    let yazi = ' ' + (_ortakAd(a.sahip) || '(adsız sertifika)');
    const tarih = _trTarih(a.gecerlilik_sonu);
    if (tarih) yazi += ' · geçerlilik ' + tarih;
    yazi += ' · ' + sha.slice(0, 12);
    const ad = document.createElement('span');
    ad.textContent = yazi;
    etiket.appendChild(secenek);
    etiket.appendChild(ad);
    kutu.appendChild(etiket);
  });
  errEl.parentNode.insertBefore(kutu, errEl.nextSibling);
}

function _seciliSertifika(kutuId) {
  const kutu = $(kutuId);
  if (!kutu) return '';
  const secili = kutu.querySelector('input[type="radio"]:checked');
  return secili ? secili.value : '';
}

/* ----- Create vault ----- */
async function kasaKur() {
  const btn = $('kurBtn');
  const pin = $('skpin');
  const err = $('kurErr');
  if (window._kartIslemi || btn.disabled) return;
  _metin(err, '');
  if (!pin.value) { _metin(err, PIN_GEREKLI); return; }
  if (_kartIsiEngeli()) { _metin(err, _kartIsiEngeli() + PIN_GONDERILMEDI); return; }
  const govde = { pin: pin.value, profil: window._aktifProfil };
  if ($('kurSecim')) {
    const sec = _seciliSertifika('kurSecim');
    if (!sec) { _metin(err, 'Önce kullanılacak sertifikayı seçin.' + PIN_GONDERILMEDI); return; }
    govde.secili_cert_sha256 = sec;
  }
  const etiket = btn.textContent;
  btn.disabled = true;
  btn.textContent = KART_OKUNUYOR;
  window._kartIslemi = true;
  const no = _kasaNo;
  try {
    await j('/eimza5975/kasa-kur', { method: 'POST', body: JSON.stringify(govde), kanit: okKaniti });
    pin.value = '';
    _sertifikaSecimiGoster('kurSecim');
    refresh();
  } catch (e) {
    pin.value = '';
    if (!_ayniKasa(no)) return;
    _metin(err, _acmaHataMetni(e));
    if (e && e.bilinmiyor) _kanca(refresh);
    if (e && e.kod === 'SERTIFIKA_SECIMI') _sertifikaSecimiGoster('kurSecim', err, e.veri && e.veri.adaylar);
  } finally {
    window._kartIslemi = false;
    btn.disabled = false;
    btn.textContent = etiket;
  }
}

/* ----- Unlock with the card ----- */
async function kartlaAc() {
  const btn = $('acBtn');
  const pin = $('epin');
  const err = $('acErr');
  if (window._kartIslemi || btn.disabled) return;
  _metin(err, '');
  if (!pin.value) { _metin(err, PIN_GEREKLI); return; }
  if (_kartIsiEngeli()) { _metin(err, _kartIsiEngeli() + PIN_GONDERILMEDI); return; }
  const govde = { pin: pin.value, profil: window._aktifProfil };
  if (window._zorlaSecim) {
    govde.sertifika_id = window._zorlaSecim;
    govde.onay = true;
  }
  const etiket = btn.textContent;
  btn.disabled = true;
  btn.textContent = KART_OKUNUYOR;
  window._kartIslemi = true;
  let basarisiz = false;
  let yabanciKart = false;
  const no = _kasaNo;
  try {
    await j('/eimza5975/unlock', { method: 'POST', body: JSON.stringify(govde), kanit: okKaniti });
    pin.value = '';
    window._zorlaSecim = '';
    window._kartIslemi = false;
    await refresh();
  } catch (e) {
    pin.value = '';
    // The answer of another vault's lock screen: the new one starts clean.
    if (!_ayniKasa(no)) return;
    basarisiz = true;
    _metin(err, _acmaHataMetni(e));
    if (e && e.bilinmiyor) _kanca(refresh);
    const kod = e ? e.kod : undefined;
    const veri = (e && e.veri) || {};
    yabanciKart = kod === 'BAGLI_KART_YOK';
    if (kod === 'ADALET_YANIT_VERMIYOR' || kod === 'ADALET_ACIK_KART_MUHRU' ||
        (kod === 'ADALET_SURE_REDDI' && veri.adalet_kapat === true)) {
      _adaletKapanisiniBekle();
    }
    if (kod === 'ADALET_SURE_REDDI' && veri.adalet_kapat !== true && veri.dogrudan_neden && !window._eimzaGerekli) {
      // No direct path: e-mail + SMS is the way out.
      window._eimzaGerekli = true;
      window._eimzaGerekliKaynak = 'kurtarma';
      _sifreBlokYaz();
    }
    // A later correct card must not get the PIN forced to the old one.
    window._zorlaSecim = '';
    _zorlaKutuKaldir();
  } finally {
    window._kartIslemi = false;
    btn.disabled = false;
    btn.textContent = etiket;
  }
  if (basarisiz) {
    _kanca(eimzaAcDurum);
    if (yabanciKart) _kanca(kartKasasinaGec);
  }
}

/* ----- Block choice: PIN, vault password, or e-mail + SMS ----- */
function _sifreBlokYaz(d) {
  // A transient read error must not wipe a password being typed.
  if (!d && !window._eimzaGerekli) return;
  let mod = '';
  if (window._eimzaGerekli) mod = 'eposta';
  else if (d && d.bagli === false) mod = 'sifre';
  const onceki = _sifreBlokYaz._mod;
  _sifreBlokYaz._mod = mod;
  if (!mod) {
    _gorunur($('sifreBlok'), 'none');
    _gorunur($('epostaBlok'), 'none');
    _gorunur($('pinBlok'), 'block');
    return;
  }
  if (mod === 'eposta') {
    // A card-bound vault never takes a plain password (the core answers 403).
    _gorunur($('sifreBlok'), 'none');
    _metin($('epostaAciklama'), 'Bu kasa e-imzanıza bağlı. Kartınızla açamıyorsanız web panelinde kimliğinizi e-posta + SMS ile ' +
      'doğrulayıp e-imzanızı yeniden tanımlayın (aynı kart ya da yeni kart). Kasanız ve verileriniz olduğu gibi kalır; ' +
      "işlem sırasında kart PIN'iniz bir kez sorulur.");
    _gorunur($('epostaBlok'), 'block');
    _gorunur($('pinBlok'), 'block');
    return;
  }
  _gorunur($('epostaBlok'), 'none');
  if (onceki !== 'sifre') {
    _metin($('sifreBaslik'), 'Kasa şifrenizle açın');
    _metin($('sifreAciklama'), 'Bu kasa e-imzaya bağlı değil. Kasa şifrenizi girin; açıldıktan sonra kasanızı e-imza kartınıza bağlayabilirsiniz.');
    _metin($('sifreEtiket'), 'Kasa şifresi');
    $('ksifre').value = '';
  }
  _gorunur($('sifreBlok'), 'block');
  _gorunur($('pinBlok'), 'none');
  if (onceki !== 'sifre') $('ksifre').focus();
}
_sifreBlokYaz._mod = '';

/* ----- Unlock with the vault password (old vaults not bound to a card) ----- */
async function sifreyleAc() {
  const btn = $('sifreAcBtn');
  const alan = $('ksifre');
  const err = $('sifreErr');
  if (btn.disabled) return;
  _metin(err, '');
  const deger = alan.value;
  if (!deger.trim()) { _metin(err, 'Kasa şifresi gerekli.'); return; }
  if (window._eimzaGerekli) { alan.value = ''; return; }
  const etiket = btn.textContent;
  btn.disabled = true;
  btn.textContent = 'Açılıyor…';
  try {
    // Sent exactly as typed: spaces can be part of a password.
    await j('/unlock', { method: 'POST', body: JSON.stringify({ password: deger }), kanit: okKaniti });
    alan.value = '';
    window._eimzaGerekli = false;
    await refresh();
  } catch (e) {
    alan.value = '';
    if (e && e.kod === 'EIMZA_GEREKLI') {
      window._eimzaGerekli = true;
      _sifreBlokYaz();
      _kanca(eimzaAcDurum);
    } else {
      _metin(err, _kodsuzMetin(e && e.message, e && e.kod));
      if (e && e.bilinmiyor) _kanca(refresh);
    }
  } finally {
    btn.disabled = false;
    btn.textContent = etiket;
  }
}

/* ----- E-mail + SMS way out (identity check in the web panel) ----- */
async function _epostaSmsBaslat() {
  const cagir = _kabukCagri();
  if (cagir) {
    try {
      await cagir('kurtarmayi_tarayicida_ac');
      return;
    } catch (e) { /* fall back to the panel address */ }
  }
  paneliAc('kurtarma=eimza');
}

function kurtarBlokDegistir() {
  const blok = $('kurtarBlok');
  const acik = blok.style.display === 'none';
  _gorunur(blok, acik ? 'block' : 'none');
  window._geriYukleGoster = acik;
  if (!acik) _gorunur($('geriYukleBlok'), 'none');
  _kanca(_geriYukleKartTazele);
}


/* ----- Attachment ----- */
sayfaKancasi('yukleme', function () {
  _bagla('kurBtn', 'click', kasaKur);
  _enterIle('skpin', kasaKur);
  _bagla('acBtn', 'click', kartlaAc);
  _enterIle('epin', kartlaAc);
  _bagla('sifreAcBtn', 'click', sifreyleAc);
  _enterIle('ksifre', sifreyleAc);
  _bagla('epostaAcBtn', 'click', _epostaSmsBaslat);
  _bagla('kurtarPanelBtn', 'click', _epostaSmsBaslat);
  _bagla('kurtarLink', 'click', kurtarBlokDegistir);
  escapeIleKapat(function () {
    if ($('kurtarBlok').style.display === 'none') return false;
    kurtarBlokDegistir();
    $('kurtarLink').focus();
    return true;
  });
});
sayfaKancasi('ekran', function (yeni) {
  _gorunur($('kurtarBlok'), 'none');
  // Each opening starts without the e-signature-required flag.
  if (yeni === 'opened') {
    window._eimzaGerekli = false;
    window._eimzaGerekliKaynak = '';
  }
});
