'use strict';
/* ===== Lock-screen card status ============================================================== */

window._kartImzasi = '';       // the set of certificate ids last listed by Adalet E-imza
window._kartYokBaslangic = 0;  // when "no card" was first seen on the direct path
window._adaletKapatBekle = 0;  // until when the fast poll waits for Adalet E-imza to close
window._adaletHizliZaman = null;

const KURTARMA_NEDENLERI = ['DENEME_SINIRI', 'PIN_HAKKI_AZ', 'PIN_KILITLI', 'DESTEKLENMIYOR', 'SIKI_MOD', 'DPAPI_YOK',
  'SURUCU_YOK', 'SURUCU_MIMARI', 'BILESEN_YOK', 'KAPALI', 'WINDOWS_DEGIL'];
const ALTYAPI_NEDENLERI = ['SURUCU_YOK', 'SURUCU_MIMARI', 'WINDOWS_DEGIL', 'BILESEN_YOK', 'KAPALI'];

const DOGRUDAN_NEDEN_METNI = {
  DENEME_SINIRI: PIN_HAKKI_AZ_METNI,
  PIN_HAKKI_AZ: PIN_HAKKI_AZ_METNI,
  PIN_KILITLI: "Kart sürücünüz PIN'inizin kilitli olduğunu bildiriyor. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır " +
    've kartınız Adalet üzerinden denenir; kart gerçekten kilitliyse Adalet de bunu söyler ve kilidi kart PUK\'u ile açmanız ' +
    'gerekir. Yeni bir kartınız varsa ' + EPOSTA_SMS_METNI + '.',
  DESTEKLENMIYOR: "Kartınız bu bilgisayarda doğrudan kullanılamıyor. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır; ya da " +
    EPOSTA_SMS_METNI + '.',
  SIKI_MOD: "Kasanız eski kart mührünü taşıyor. Adalet E-imza'yı açarsanız kartınız kasayı açar (sonra Adalet'i kapatıp “Kartıma bağla” " +
    'deyin); ya da ' + EPOSTA_SMS_METNI + ' — kasa bu yolla kartınıza yeniden bağlanır.',
  DPAPI_YOK: 'Kasanın kart mührü bu Windows hesabında çözülemiyor; ' + EPOSTA_SMS_METNI + '.',
  SURUCU_YOK: "E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı. Adalet E-imza'yı açarsanız PIN alanı " +
    'kendiliğinden açılır.',
  BILESEN_YOK: "Kart bileşeni bu kurulumda yok (uygulamayı güncelleyin). Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır.",
  KAPALI: "Doğrudan kart yolu bu bilgisayarda kapatılmış. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır.",
  WINDOWS_DEGIL: "Bu bilgisayarda kart yalnız Adalet E-imza üzerinden kullanılabilir: Adalet E-imza'yı açın, PIN alanı kendiliğinden açılır.",
  DENETIM_HATASI: 'Kart yolu denetlenemedi; birkaç saniye sonra tekrar deneyin.',
};
// Adalet E-imza cannot open a vault sealed to the card directly, so these texts never suggest it.
const V2_ALTYAPI_METNI = {
  SURUCU_YOK: 'E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı. Bu kasa kartınızla yalnız sürücü ' +
    'kuruluyken açılır (Adalet E-imza bu kasayı açamaz); kartınızın sağlayıcısının sürücüsünü kurun.',
  WINDOWS_DEGIL: "Bu kasa kartınızla yalnız Windows ve macOS'ta açılır (Adalet E-imza bu kasayı açamaz).",
  BILESEN_YOK: 'Kart bileşeni bu kurulumda yok; uygulamayı güncelleyin.',
  KAPALI: 'Kart yolu bu bilgisayarda kapatılmış.',
};
const V2_PIN_HAKKI_METNI = "Kartınızda PIN hakkı azaldı. Kartı kilitlemeyin: PIN'inizi PUK ile yenileyin ya da " + EPOSTA_SMS_METNI + '.';
const ADALET_SURE_REDDI_METNI = "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı sistem tepsisinden kapatın; " +
  'kasanız kartınızla doğrudan açılır — PIN alanı kapanınca kendiliğinden açılır.';
const ADALET_BEKLENIYOR_METNI = 'Adalet E-imza açılıyor ya da henüz yanıt vermiyor; hazır olduğunda PIN alanı kendiliğinden açılır. ' +
  "Uzun sürerse Adalet E-imza'yı kapatıp yeniden açın.";
const ADALET_ASKIDA_METNI = 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kasanız kartınızla açılır.';
const DURUM_OKUNAMADI_METNI = 'E-imza durumu okunamadı; yeniden deneniyor…';
const BAGLI_DEGIL_METNI = 'Bu kasa e-imzaya bağlı değil.';

// The card-driver vendor's support site, filled in by the build from the deployment values.
const SURUCU_DESTEK_ADRESI = '@LUNVAR_CARD_DRIVER_SUPPORT@';
const SURUCU_IPUCU = "TÜBİTAK BİLGEM'in resmî AKİS sürücüsünü (Akia) kurun: " + SURUCU_DESTEK_ADRESI + ' → Destek → macOS';

// Adalet E-imza refreshes its card list only when the number of readers changes.
const ADALET_LISTE_UZUN_SN = 20;
const KART_ARAMA_UZUN_SN = 30;
const HIZLI_YOKLAMA_MS = 1000;
const HIZLI_YOKLAMA_SURE_MS = 5 * 60 * 1000;

/* ----- Texts ----- */
function _dogrudanSinirMetni(d) {
  if (!d) return '';
  const neden = d.dogrudan_neden;
  if (d.kart_muhru_v2 === true && _tablodan(V2_ALTYAPI_METNI, neden)) return _tablodan(V2_ALTYAPI_METNI, neden);
  return _tablodan(DOGRUDAN_NEDEN_METNI, neden);
}

function _kartAraniyorMetni(sahip) {
  if (!window._kartYokBaslangic) window._kartYokBaslangic = Date.now();
  const s = Math.max(0, Math.floor((Date.now() - window._kartYokBaslangic) / 1000));
  let t = 'Kart aranıyor… (' + s + ' sn). ' + (sahip ? 'Bu kasa ' + sahip + ' adına kurulu; ' : '') +
    'e-imza kartınızı takın — takılıysa birkaç saniye içinde algılanır (Windows kart servisi yeni takılan kartı hazırlarken bu süre uzayabilir).';
  if (s >= KART_ARAMA_UZUN_SN) t += ' 30 saniyeyi geçti: kartı çıkarıp yeniden takın; okuyucu ışığı yanmıyorsa başka bir USB girişi deneyin.';
  return t + PIN_GONDERILMEDI;
}

function _dogrudanMumkun(d) {
  return d.dogrudan_altyapi === true && KURTARMA_NEDENLERI.indexOf(d.dogrudan_neden) < 0;
}

function _adaletListeBosMetni(d) {
  const n = d.adalet_kart_bekleme_sn;
  if (typeof n !== 'number' || !isFinite(n)) return '';
  const s = Math.max(0, Math.floor(n));
  const dogrudan = _dogrudanMumkun(d);
  if (d.adalet_kart_listesi_hata === true) {
    return 'Adalet E-imza kart listesine yanıt vermedi (' + s + " sn). Adalet E-imza'yı sistem tepsisinden kapatıp " +
      (dogrudan ? 'kapalı bırakın — kasanız kartınızla doğrudan açılır, PIN alanı kendiliğinden açılır.' : 'yeniden açın.') +
      PIN_GONDERILMEDI;
  }
  let t = 'Kart aranıyor — Adalet E-imza kartınızı henüz listelemedi… (' + s + ' sn). Kartı takılı bırakın.';
  if (s >= ADALET_LISTE_UZUN_SN) {
    t += ' Adalet E-imza kart listesini yalnız okuyucu takılıp çıkarıldığında yeniler; takılı okuyucuya sonradan sokulan kartı ' +
      'görmeyebilir. Kart okuyucuyu çıkarıp yeniden takın' +
      (dogrudan ? " ya da Adalet E-imza'yı kapatın — kasanız kartınızla doğrudan açılır, PIN alanı kendiliğinden açılır."
        : " ya da Adalet E-imza'yı kapatıp yeniden açın.");
  }
  return t + PIN_GONDERILMEDI;
}

function _kartOkunamadiMetni() {
  const sk = window._sonKartKasasi;
  if (!sk || typeof sk !== 'object' || sk.profil || sk.sebep !== 'kart-okunamadi') return '';
  const r = _dizeMi(sk.okuyucu) ? ' (' + sk.okuyucu + ')' : '';
  const mac = sk.platform === 'darwin';
  if (mac && sk.eski_akis) {
    return 'Takılı kartınız' + r + ' eski kuşak bir AKİS kartı (v1.2) ve bu Mac\'te okunamadı; aynı kart Windows bilgisayarda ' +
      'çalışıyor. Kartınızı Windows\'ta kullanın ya da e-imza sağlayıcınızdan (ör. E-Tuğra) yeni kartla yenileyin.' + PIN_GONDERILMEDI;
  }
  if (mac && sk.dogrudan_neden === 'SURUCU_YOK') {
    if (sk.adalet_acik === false) {
      return 'Kart okuyucuda' + r + ' bir kart var, ancak okunamıyor: Adalet E-imza kapalı ve bu Mac\'te kartın sürücüsü (AKİS) ' +
        "kurulu değil. Adalet E-imza'yı açın ya da " + SURUCU_IPUCU + '.' + PIN_GONDERILMEDI;
    }
    return 'Kart okuyucuda' + r + ' bir kart var, ancak Adalet E-imza bu karttaki sertifikayı okuyamıyor ve bu Mac\'te kartın ' +
      'sürücüsü (AKİS) kurulu değil. ' + SURUCU_IPUCU + ". Kurduktan sonra Adalet E-imza'yı kapatıp açın ve kartı yeniden takın." +
      PIN_GONDERILMEDI;
  }
  return 'Kart okuyucuda' + r + ' bir kart var, ancak karttaki sertifika şu an okunamıyor. Önce <b>Adalet E-imza\'yı kapatıp ' +
    'yeniden açın</b> — bu durumun en sık nedeni Adalet\'in kart oturumunun bayatlamasıdır. Geçmezse kartı çıkarıp yeniden takın. ' +
    'Yine sürerse kartınızın sürücüsünü yeniden kurun.' + PIN_GONDERILMEDI;
}
function _etiketsiz(t) {
  return String(t).replace(/<[^>]*>/g, '');
}

function _yenilenmisDogrudanMetni(sahip) {
  return 'Kartınızın sertifikası yenilenmiş: takılı kart ' + sahip + ' adına, ama bu kasaya bağlı sertifikadan farklı. Bu yüzden ' +
    'kasayı doğrudan açmaz ve PIN gönderilmedi. Yapmanız gereken: yenilenen e-imzanızı bu kasaya bir kez bağlamak — aşağıdaki ' +
    '“E-posta + SMS doğrulamasını başlat” düğmesi bunu yapar (kasanız ve verileriniz olduğu gibi kalır). Eski kartınız hâlâ ' +
    'duruyorsa onu takıp kasayı açabilir, sonra “Yenilenen kartımı bağla” diyebilirsiniz.';
}
function _yenilenmisAdaletMetni(sahip) {
  return 'Kartınızın sertifikası yenilenmiş: takılı kart ' + sahip + ' adına, ama bu kasaya bağlı sertifikadan farklı. Yenilenen ' +
    'e-imzanızı bu kasaya bir kez bağlamanız gerekiyor — “E-posta + SMS doğrulamasını başlat” düğmesi bunu yapar (kasanız ve ' +
    'verileriniz olduğu gibi kalır). Eski kartınız hâlâ duruyorsa onu takıp açabilirsiniz.';
}

/* ----- Expiry warning ----- */
function _sureUyarisiYaz(d) {
  // With no status the warning stays as it is: a transient error must not make it blink.
  if (!d) return;
  const el = $('sureUyari');
  const t = d.bagli === false ? undefined : d.bagli_gecerlilik_sonu;
  const z = t === undefined || t === null || t === '' ? NaN : Date.parse(t);
  if (isNaN(z) || z > Date.now()) {
    _gorunur(el, 'none');
    _metin(el, '');
    return;
  }
  const sahip = _ortakAd(d.bagli_sahip);
  _metin(el, 'E-imza sertifikanızın' + (sahip ? ' (' + sahip + ')' : '') + ' süresi ' + _trTarih(z) + ' tarihinde doldu. ' +
    'Kasanızı bu kartla açabilirsiniz ama belge imzalayamazsınız. Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyin. ' +
    'Yenilenen kart bu kasayı doğrudan açmaz: kasanızı eski kartınızla açıp yenilenen kartınızı takın ve “Yenilenen kartımı ' +
    'bağla” adımıyla bir kez bağlayın. Eski kartınız yoksa “Kartımı kaybettim” yolundan e-posta + SMS ile yenilenen kartınızı ' +
    'tanımlayın (verileriniz kalır).');
  _gorunur(el, 'block');
}

/* ----- Fast Adalet poll: reopen the PIN field the moment Adalet E-imza is closed ----- */
// One poll request at a time: while one runs, the next is planned only when it ends.
let _adaletHizliSuruyor = false;
function _adaletKapanisiniBekle() {
  window._adaletKapatBekle = Date.now() + HIZLI_YOKLAMA_SURE_MS;
  if (!window._adaletHizliZaman && !_adaletHizliSuruyor) window._adaletHizliZaman = setTimeout(_adaletHizliYokla, HIZLI_YOKLAMA_MS);
}

async function _adaletHizliYokla() {
  window._adaletHizliZaman = null;
  _adaletHizliSuruyor = true;
  try {
    await _adaletHizliYoklaBir();
  } finally {
    _adaletHizliSuruyor = false;
  }
  if (!window._adaletHizliZaman && window._adaletKapatBekle) {
    window._adaletHizliZaman = setTimeout(_adaletHizliYokla, HIZLI_YOKLAMA_MS);
  }
}

async function _adaletHizliYoklaBir() {
  if (!_ekranda('unlock') || !window._adaletKapatBekle || Date.now() > window._adaletKapatBekle) {
    window._adaletKapatBekle = 0;
    return;
  }
  if (!window._kartIslemi && document.visibilityState !== 'hidden') {
    let c = null;
    try {
      c = await j('/eimza5975/adalet-durum', { timeoutMs: GET_SURE_MS });
    } catch (e) {
      // An older core without this endpoint: the 3-second evaluation carries on alone.
      if (e && e.durum === 404) { window._adaletKapatBekle = 0; return; }
    }
    if (c && c.adalet_acik === false) {
      window._adaletKapatBekle = 0;
      await eimzaAcDurum();
    }
  }
}

/* ----- Evaluation of the lock screen ----- */
function _kilitle() {
  if (window._kartIslemi) return;
  _etkin($('acBtn'), false);
  _etkin($('epin'), false);
}
function _pinTemizle() {
  const p = $('epin');
  if (p && p.value) p.value = '';
}
function _bilgi(t) {
  _metin($('acBilgi'), t);
}
/* The PIN field takes the focus once per appearance of the lock screen, when it first becomes usable,
   and never from a field the lawyer is typing in: the 3-second poll must not pull the focus back. */
let _pinOdaklandi = false;
function _pinOdakla() {
  if (_pinOdaklandi) return;
  const p = $('epin');
  if (!p || p.disabled) return;
  _pinOdaklandi = true;
  const a = document.activeElement;
  if (a && a !== p && a.matches && a.matches('input, textarea, select')) return;
  if (document.activeElement !== p) p.focus();
}
/* The e-mail + SMS block that this evaluation opened by itself closes once the card path is ready. */
function _kendiAcilanBlokKapat() {
  if (window._eimzaGerekli && window._eimzaGerekliKaynak === 'kurtarma') {
    window._eimzaGerekli = false;
    window._eimzaGerekliKaynak = '';
    _sifreBlokYaz(eimzaAcDurum._sonDurum);
  }
}
function _pinAc() {
  if (window._kartIslemi) return;
  window._kartYokBaslangic = 0;
  _kendiAcilanBlokKapat();
  _etkin($('acBtn'), true);
  _etkin($('epin'), true);
}
function _kurtarmaKendiliginden(d) {
  if (KURTARMA_NEDENLERI.indexOf(d.dogrudan_neden) >= 0 && d.kart_isi_hazir !== true && !window._eimzaGerekli) {
    window._eimzaGerekli = true;
    window._eimzaGerekliKaynak = 'kurtarma';
    _sifreBlokYaz(d);
  }
}

async function _eimzaAcDurumBir() {
  const no = _kasaNo;
  let d = null;
  try {
    d = await j('/eimza5975/durum', { timeoutMs: GET_SURE_MS });
  } catch (e) {
    d = null;
  }
  if (d !== null && (typeof d !== 'object' || Array.isArray(d))) d = null;
  // A PIN may be on its way: change nothing. An answer about the vault shown before a switch: drop it.
  if (window._kartIslemi || !_ayniKasa(no)) return;
  // A slow or failed read says nothing new: once a status was read on this screen, its state stays, so
  // a field the lawyer types in neither blinks nor loses the focus while the card middleware is slow.
  if (!d && eimzaAcDurum._sonDurum) return;
  if (d) eimzaAcDurum._sonDurum = d;
  _sifreBlokYaz(d);
  _sureUyarisiYaz(d);

  if (d && d.bagli === false && !window._eimzaGerekli) {
    _bilgi(BAGLI_DEGIL_METNI);
    _kilitle();
    return;
  }
  if (!d) {
    _bilgi(DURUM_OKUNAMADI_METNI);
    _kilitle();
    return;
  }
  const bagliSahip = _ortakAd(d.bagli_sahip);
  const kartlar = Array.isArray(d.kartlar) ? d.kartlar.filter(function (k) { return k && typeof k === 'object'; }) : [];
  const neden = d.dogrudan_neden;

  // A foreign card comes first: it is known whatever the bound card's state, and never gets the PIN.
  const yabanci = _dogrudanYabanciKart();
  const ayniKisi = !!(yabanci && bagliSahip && _ayniKisiMi(yabanci.konu, d.bagli_sahip));
  if (yabanci && !ayniKisi) {
    // Another person's card: no try-anyway offer from an earlier evaluation stays behind.
    window._zorlaSecim = '';
    _zorlaKutuKaldir();
    _ikinciKutuKaldir(yabanci.sahip, yabanci.seri);
    _pinTemizle();
    _kilitle();
    if (yabanci.dolmus) {
      _ikinciKutuKaldir();
      const z = Date.parse(yabanci.gecerlilik_sonu);
      const tarih = isNaN(z) ? '' : new Date(z).toLocaleDateString('tr-TR');
      _bilgi('Takılı kart (' + yabanci.sahip + ') algılandı, ancak e-imza sertifikasının süresi ' + (tarih ? tarih + ' tarihinde ' : '') +
        'dolmuş. Süresi dolmuş sertifikayla yeni kasa kurulamaz. Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyin; ' +
        'yenilenmiş kartınızı taktığınızda kasa kurulumu buradan açılır.');
      return;
    }
    _bilgi('Takılı kart bu kasaya ait değil (' + yabanci.sahip + '). ' +
      (bagliSahip ? 'Bu kasa ' + bagliSahip + ' adına kurulu.' : 'Bu kasa başka bir e-imzaya bağlı.') + ' ' +
      yabanci.sahip + ' için ayrı kasaya aşağıdan geçebilirsiniz.');
    _kanca(function () { return _ikinciAvukatGoster(yabanci.sahip, yabanci.seri, yabanci.konu); });
    return;
  }

  // A vault sealed to the card directly cannot be opened through Adalet E-imza.
  if (d.kart_muhru_v2 === true && d.dogrudan_kart !== true) {
    _kilitle();
    if (neden === 'ADALET_ACIK') {
      _bilgi(KART_MUHRU_ADALET_METNI);
      _adaletKapanisiniBekle();
      return;
    }
    if (d.adalet_sureci === true || neden === 'ADALET_YANIT_VERMIYOR') {
      _bilgi(ADALET_ASKIDA_METNI);
      _adaletKapanisiniBekle();
      return;
    }
    _kurtarmaKendiliginden(d);
    if (neden === 'DENEME_SINIRI' || neden === 'PIN_HAKKI_AZ') _bilgi(V2_PIN_HAKKI_METNI);
    else _bilgi(_dogrudanSinirMetni(d) || KART_KULLANILAMIYOR_METNI);
    return;
  }

  // Neither Adalet E-imza answering nor a direct path.
  if (d.servis !== true && d.dogrudan_kart !== true) {
    _kilitle();
    if (d.adalet_sureci === true || neden === 'ADALET_YANIT_VERMIYOR') {
      // The core never uses the card while a hung Adalet E-imza holds it.
      _bilgi(ADALET_ASKIDA_METNI);
      _adaletKapanisiniBekle();
      return;
    }
    _kurtarmaKendiliginden(d);
    if (d.adalet_acik === true && ALTYAPI_NEDENLERI.indexOf(neden) >= 0) _bilgi(ADALET_BEKLENIYOR_METNI);
    else _bilgi(_dogrudanSinirMetni(d) || KART_KULLANILAMIYOR_METNI);
    return;
  }

  const imza = kartlar.map(function (k) { return k.sertifika_id === undefined || k.sertifika_id === null ? '' : String(k.sertifika_id); })
    .sort().join('|');
  if (imza !== window._kartImzasi) {
    window._kartImzasi = imza;
    window._zorlaSecim = '';
    _zorlaKutuKaldir();
    _ikinciKutuKaldir();
  }

  if (d.dogrudan_kart === true) {
    // The helper process itself checks, before the PIN, that exactly the bound card is present.
    window._zorlaSecim = '';
    _zorlaKutuKaldir();
    const sk = window._sonKartKasasi;
    if (yabanci && ayniKisi) {
      // A renewed certificate of the same lawyer: no second vault, no PIN.
      _ikinciKutuKaldir();
      _pinTemizle();
      _kilitle();
      _bilgi(_yenilenmisDogrudanMetni(bagliSahip));
      return;
    }
    if (sk && typeof sk === 'object' && !sk.profil && sk.sebep === 'kart-yok') {
      _ikinciKutuKaldir();
      _pinTemizle();
      _kilitle();
      _bilgi(_kartAraniyorMetni(bagliSahip));
      return;
    }
    let okunamadi = _kartOkunamadiMetni();
    if (okunamadi) {
      okunamadi = _etiketsiz(okunamadi);
      if (bagliSahip) okunamadi += ' Bu kasa ' + bagliSahip + ' adına kurulu.';
      _bilgi(okunamadi);
      if (sk.eski_akis) {
        // A measured, permanent failure on this Mac.
        _pinTemizle();
        _kilitle();
        return;
      }
      // A momentary read failure must not block the lawyer's own card.
      _pinAc();
      return;
    }
    _bilgi(bagliSahip || 'E-imza kartınız');
    _pinAc();
    _pinOdakla();
    return;
  }

  // Adalet E-imza mode.
  if (d.coklu_kart_engeli) {
    // Adalet E-imza reports the same certificate id for both cards: the only safe choice is not to sign.
    const adlar = kartlar.map(function (k) { return _ortakAd(k.sahip); }).filter(Boolean);
    const sayi = typeof d.kart_sayisi === 'number' && d.kart_sayisi ? d.kart_sayisi : 2;
    _bilgi('Bu bilgisayarda ' + sayi + ' e-imza kartı takılı (' + adlar.join(' · ') + '). Adalet E-imza hangi karta PIN ' +
      'göndereceğini ayırt edemiyor — yalnız KENDİ kartınızı takılı bırakın. PIN gönderilmedi.');
    _kilitle();
    return;
  }
  if (!d.kart) {
    _pinTemizle();
    _kilitle();
    const okunamadi = _kartOkunamadiMetni();
    if (okunamadi) {
      _bilgi(_etiketsiz(okunamadi));
      return;
    }
    const bos = _adaletListeBosMetni(d);
    _bilgi(bos || 'Kartınızı takın…');
    if (bos && _dogrudanMumkun(d)) _adaletKapanisiniBekle();
    return;
  }
  if (d.bagli_kart_takili === false && d.kart_ozet_var === true) {
    const adlar = kartlar.map(function (k) { return _ortakAd(k.sahip); }).filter(Boolean);
    const ilk = kartlar.find(function (k) { return _ortakAd(k.sahip); });
    const yenilenmis = !!ilk && !!bagliSahip && _ayniKisiMi(ilk.sahip, d.bagli_sahip);
    // The lawyer chose "yine de dene" for a card of this very set (a change of the set drops the choice
    // above): the field stays open for that PIN.
    if (window._zorlaSecim) _pinAc();
    else _kilitle();
    if (yenilenmis) {
      _ikinciKutuKaldir();
      _bilgi(_yenilenmisAdaletMetni(bagliSahip));
    } else {
      _bilgi(adlar.length ? 'Takılı kart size ait değil (' + adlar.join(', ') + '). Kendi kartınızı takın.'
        : 'Kasanıza bağlı kart takılı değil.');
    }
    _kanca(function () { return _zorlaGoster(d); });
    if (!yenilenmis && ilk) {
      const seri = ilk.cert_serial !== undefined && ilk.cert_serial !== null ? String(ilk.cert_serial) : '';
      _kanca(function () { return _ikinciAvukatGoster(adlar[0], seri, ilk.sahip); });
    }
    return;
  }
  if (d.adalet_sure_reddi === true) {
    _pinTemizle();
    _kilitle();
    _bilgi(ADALET_SURE_REDDI_METNI);
    _adaletKapanisiniBekle();
    return;
  }
  // This vault's card is inserted.
  _bilgi(_ortakAd(d.sahip) || 'E-imza kartı');
  _pinAc();
  const kendi = kartlar.find(function (k) { return k.sertifika_id === d.sertifika_id; });
  if (kendi && kendi.cert_serial !== undefined && kendi.cert_serial !== null && kendi.cert_serial !== '') _kartEsle(kendi.cert_serial);
  _pinOdakla();
}
// One status request at a time: a call while one runs becomes one more evaluation after it.
// The evaluation may have disabled the PIN field the focus was on: the focus goes to the guidance line.
const _eimzaAcDurumTek = tekUcus(async function () {
  await _eimzaAcDurumBir();
  if (_ekranda('unlock')) _odakOnar();
});
function eimzaAcDurum() { return _eimzaAcDurumTek(); }
eimzaAcDurum._sonDurum = null;


/* ----- Attachment ----- */
sayfaKancasi('saglik', function () {
  if (_ekranda('unlock')) return eimzaAcDurum();
});
sayfaKancasi('profil', function () {
  window._kartImzasi = '';
  eimzaAcDurum._sonDurum = null;
});
sayfaKancasi('ekran', function (yeni) {
  if (yeni === 'unlock') {
    _pinOdaklandi = false;
    eimzaAcDurum._sonDurum = null;
  }
});
