'use strict';
/* ===== Vaults on this computer and the second lawyer =========================================
   The vault of whoever's card is inserted is the one shown: the window follows the card, lists the
   vaults of this computer, offers a second lawyer their own vault, and lets the lawyer try a card the
   core could not match. */

const GECIS_SURE_MS = 30000;
const LISTE_SURE_MS = 20000;          // the core scans every vault folder: slow on a busy disk
const KARAR_LISTE_SURE_MS = 4000;
const ELLE_GECIS_SUKUNETI_MS = 60000; // time to change cards after a hand switch
const IKINCI_ONAY_MS = 8000;

const IKINCI_NOT = 'Her avukat kendi kasasında çalışır; veriler birbirine karışmaz. Tam yalıtım için ayrı Windows kullanıcı ' +
  "hesabı önerilir — aynı Windows hesabındaki kasalar dosya izinleriyle ayrılmaz. Yeni kasa kartınız ve PIN'inizle kurulur.";
const OKUNAMADI_IPUCU = 'Bu klasör okunamadı (erişim izni, başka bir programın kilidi ya da bozuk kasa dosyası). Klasördeki dosyalar yerinde duruyor.';
const ERISILEMEZ_IPUCU = 'Uygulama bu klasörü açamaz: adı geçersiz karakter içeriyor ya da ana kasa klasörüyle çakışıyor. Klasördeki dosyalar yerinde duruyor.';
const KURULU_DEGIL_IPUCU = 'Bu klasörde kurulu bir kasa yok.';

let _kartGecisDenendi = '';   // the automatic-switch key last tried: card's vault + ">" + window's vault
window._elleGecisZamani = 0;  // time of the last switch made by the lawyer's own click
let _kartKasasiImzasi = null; // signature of the last card-to-vault answer (null: none yet)
let _listeImzasi = '';
let _sonListe = [];           // the last vault list read (for the holder of the vault shown)
let _geriDonusImzasi = '';
let _ikinciOnay = null;       // {ad, sahip, zaman} of a pending "new vault" confirmation

/* ----- Switching ----- */
// No switch while a card request or a long work runs: the PIN on its way, the export being written belong
// to the vault they were meant for. While the switch runs, no card work starts.
async function profileGec(ad, durumYaz) {
  if (window._kartIslemi) throw new Error(KART_ISLEMI_SURUYOR_METNI);
  if (window._suranIs) throw new Error(window._suranIs);
  if (window._gecisSuruyor) throw new Error(GECIS_SURUYOR_METNI);
  window._gecisSuruyor = true;
  try {
    if (typeof durumYaz === 'function') durumYaz('geçiliyor…');
    await j('/kasa/aktif', { method: 'POST', body: JSON.stringify({ profil: ad }), timeoutMs: GECIS_SURE_MS });
    // The refresh below may already have seen the core serve the new vault and switched this window.
    if (window._aktifProfil !== ad) _profilDegisti(ad);
  } finally {
    window._gecisSuruyor = false;
  }
  await refresh();
}

function _elleGecisYap() {
  window._elleGecisZamani = Date.now();
}

// A switch by the lawyer's hand: one at a time, and refused while a card request runs, before it counts
// as a hand switch.
let _elleGecisSuruyor = false;
async function _elleGec(ad, durumYaz) {
  if (window._kartIslemi) throw new Error(KART_ISLEMI_SURUYOR_METNI);
  if (window._suranIs) throw new Error(window._suranIs);
  if (_elleGecisSuruyor) throw new Error(GECIS_SURUYOR_METNI);
  _elleGecisSuruyor = true;
  _elleGecisYap();
  try {
    await profileGec(ad, durumYaz);
  } finally {
    _elleGecisSuruyor = false;
  }
}

/* ----- Following the inserted card ----- */
// While the lawyer types a secret, no card scan and no switch.
function _yaziliyor() {
  return _gizliYaziliyor();
}

function _kartKasasiImzasiOf(sk) {
  if (!sk) return '';
  const k = Array.isArray(sk.kartlar) && sk.kartlar[0] && typeof sk.kartlar[0] === 'object' ? sk.kartlar[0] : {};
  return [sk.profil, sk.sebep, k.cert_serial, k.sahip].map(function (x) { return x === undefined || x === null ? '' : String(x); }).join('|');
}

async function _kartKasasinaGecBir() {
  if (window._kartIslemi || _yaziliyor()) return;
  const no = _kasaNo;
  let sk;
  try {
    sk = await j('/kasa/kart-kasasi', { timeoutMs: GET_SURE_MS });
  } catch (e) {
    return;
  }
  // "aktif_mi" speaks of the vault that was shown when it was asked.
  if (!_ayniKasa(no)) return;
  if (!sk || typeof sk !== 'object' || Array.isArray(sk)) return;
  const oncekiVar = _kartKasasiImzasi !== null;
  const imza = _kartKasasiImzasiOf(sk);
  const degisti = imza !== _kartKasasiImzasi;
  _kartKasasiImzasi = imza;
  window._sonKartKasasi = sk;
  if (degisti) {
    if (oncekiVar) {
      // An old card's error and a half-typed PIN must not carry over to a new card.
      _metin($('acErr'), '');
      _metin($('acBilgi'), '');
      const p = $('epin');
      if (p && !p.disabled && p.value) p.value = '';
    }
    if (oncekiVar) _kancalariCalistir('kart');
    if (_ekranda('unlock') && !window._kartIslemi) _kanca(eimzaAcDurum);
  }
  if (!_dizeMi(sk.profil)) {
    _kartGecisDenendi = '';
    return;
  }
  if (sk.aktif_mi === true) return;
  const anahtar = sk.profil + '>' + window._aktifProfil;
  if (anahtar === _kartGecisDenendi) return;
  if (window._elleGecisZamani && Date.now() - window._elleGecisZamani < ELLE_GECIS_SUKUNETI_MS) return;
  // The lawyer may have started typing while the answer was on its way.
  if (window._kartIslemi || window._suranIs || window._gecisSuruyor || _yaziliyor()) return;
  _kartGecisDenendi = anahtar;
  try {
    await profileGec(sk.profil);
  } catch (e) { /* automatic switches ignore their errors */ }
}
const _kartKasasinaGecTek = tekUcus(_kartKasasinaGecBir);
function kartKasasinaGec() { return _kartKasasinaGecTek(); }

/* ----- Vault list ----- */
function _kasaMi(p) { return p.kurulu === true; }

function _satirAdi(p) {
  if (_dizeMi(p.kart_sahibi)) return p.kart_sahibi;
  return _kasaMi(p) ? 'Adsiz kasa' : 'Kasa klasörü: ' + p.profil;
}
function _rozet(p) {
  if (_kasaMi(p)) return p.acik ? 'açık' : 'kilitli';
  if (p.okunamadi) return 'okunamadı';
  if (p.erisilemez) return 'kurulu değil · açılamaz';
  return 'kurulu değil';
}
function _ipucu(p) {
  if (p.okunamadi) return OKUNAMADI_IPUCU;
  if (p.erisilemez) return ERISILEMEZ_IPUCU;
  return KURULU_DEGIL_IPUCU;
}

async function _profilleriCizBir(h) {
  // The spine has already made this window follow the core's vault.
  const aktif = h && _dizeMi(h.profil) ? h.profil : VARSAYILAN_PROFIL;
  _metin($('profilSatir'), aktif === VARSAYILAN_PROFIL ? '' : 'Kasa: ' + aktif);
  let cevap;
  try {
    cevap = await j('/kasa/profiller', { timeoutMs: LISTE_SURE_MS });
  } catch (e) {
    return;
  }
  if (!cevap || !Array.isArray(cevap.profiller)) return;
  const liste = cevap.profiller.filter(function (p) {
    return p && typeof p === 'object' && _dizeMi(p.profil) && (p.kurulu === true || p.veri_var !== false);
  });
  _sonListe = liste;
  _sahipYaz();
  _geriDonusCiz(liste, aktif, h);
  const kart = $('profilKart');
  if (!liste.length) {
    _gorunur(kart, 'none');
    _listeImzasi = '';
    return;
  }
  const pasif = !!window._pencerePasif;
  const imza = liste.map(function (p) {
    return [p.profil, !!p.aktif, !!p.acik, !!p.kurulu, p.okunamadi ? 'o' : ''].join(':');
  }).join(',') + ':' + (pasif ? 'p' : '');
  if (imza !== _listeImzasi) {
    _listeImzasi = imza;
    _listeyiKur($('profilListe'), liste, pasif);
  }
  _gorunur(kart, 'block');
  _geriDonusCiz(liste, aktif, h);
}
// The list of a slow core must not be drawn over a newer one: one drawing at a time, the latest
// health answer wins.
let _sonCizimSaglik = null;
const _profilleriCizTek = tekUcus(function () { return _profilleriCizBir(_sonCizimSaglik); });
function profilleriCiz(h) {
  _sonCizimSaglik = h;
  return _profilleriCizTek();
}

function _listeyiKur(kutu, liste, pasif) {
  if (!kutu) return;
  const parca = document.createDocumentFragment();
  liste.forEach(function (p) {
    const satir = document.createElement('div');
    satir.className = 'kasa-satir';
    satir.setAttribute('data-profil', p.profil);
    const ad = document.createElement('span');
    ad.className = 'kasa-ad';
    ad.textContent = _satirAdi(p) + (p.aktif ? '  (bu pencere)' : '');
    if (!_kasaMi(p)) {
      satir.classList.add('soluk');
      satir.title = _ipucu(p);
    }
    const rozet = document.createElement('span');
    rozet.className = 'kasa-rozet' + (_kasaMi(p) && p.acik ? ' acik' : '');
    rozet.textContent = _rozet(p);
    satir.appendChild(ad);
    satir.appendChild(rozet);
    if (pasif && !p.aktif && _kasaMi(p)) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'ghost kasa-ac';
      b.textContent = 'Aç';
      b.addEventListener('click', function () { _pasifAc(b, p.profil); });
      satir.appendChild(b);
    }
    parca.appendChild(satir);
  });
  kutu.replaceChildren(parca);
}

// One press opens once: the button stays disabled until the switch is over.
async function _pasifAc(b, ad) {
  if (b.disabled) return;
  b.disabled = true;
  _kartGecisDenendi = ad + '>' + ad;
  try {
    await _elleGec(ad);
  } catch (e) {
    b.title = 'Açılamadı: ' + (e && e.message ? e.message : String(e));
  } finally {
    b.disabled = false;
  }
}

/* ----- Return buttons on the set-up screen ----- */
function _geriDonusCiz(liste, aktif, h) {
  const kutu = $('setupGeri');
  if (!kutu) return;
  const digerleri = (liste || []).filter(function (p) { return _kasaMi(p) && p.profil !== aktif; });
  if (!h || h.configured || !digerleri.length) {
    _gorunur(kutu, 'none');
    if (kutu.firstChild) kutu.replaceChildren();
    _geriDonusImzasi = '';
    return;
  }
  const imza = digerleri.map(function (p) { return p.profil + '=' + (p.kart_sahibi || ''); }).join(',');
  if (imza !== _geriDonusImzasi) {
    _geriDonusImzasi = imza;
    const baslik = document.createElement('div');
    baslik.className = 'muted geri-baslik';
    baslik.textContent = digerleri.length === 1 ? 'Vazgeçtiyseniz kurulu kasanıza dönebilirsiniz:'
      : 'Vazgeçtiyseniz kurulu kasalardan birine dönebilirsiniz:';
    const ogeler = [baslik];
    digerleri.forEach(function (p) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'ghost';
      b.setAttribute('data-profil', p.profil);
      b.textContent = _dizeMi(p.kart_sahibi) ? p.kart_sahibi + ' kasasına dön' : 'Kurulu kasaya dön';
      b.addEventListener('click', function () { _geriDon(b, p.profil); });
      ogeler.push(b);
    });
    kutu.replaceChildren.apply(kutu, ogeler);
  }
  _gorunur(kutu, 'block');
}

async function _geriDon(b, ad) {
  if (b.disabled) return;
  b.disabled = true;
  b.textContent = 'Geçiliyor…';
  _kartGecisDenendi = '';
  try {
    await _elleGec(ad, function (t) { b.textContent = t; });
  } catch (e) {
    b.disabled = false;
    b.textContent = 'Dönülemedi: ' + (e && e.message ? e.message : String(e));
  }
}

/* ----- Foreign card ----- */
/* The foreign card of the last card-to-vault answer: it names no vault, says "eslesme-yok" and lists
   a card with a holder. */
function _dogrudanYabanciKart() {
  const sk = window._sonKartKasasi;
  if (!sk || typeof sk !== 'object' || sk.profil || sk.sebep !== 'eslesme-yok') return null;
  if (!Array.isArray(sk.kartlar) || !sk.kartlar.length) return null;
  const k = sk.kartlar[0] && typeof sk.kartlar[0] === 'object' ? sk.kartlar[0] : {};
  const sahip = _ortakAd(k.sahip);
  if (!sahip) return null;
  const bitis = Date.parse(k.gecerlilik_sonu);
  return {
    sahip: sahip,
    konu: k.sahip,
    seri: k.cert_serial === undefined || k.cert_serial === null ? '' : String(k.cert_serial),
    dolmus: !isNaN(bitis) && bitis < Date.now(),
    gecerlilik_sonu: k.gecerlilik_sonu,
  };
}

// The last answer said, for this serial, that the card belongs to no vault.
function _cekirdekEslesmeYokDedi(seri, sk) {
  if (sk === undefined) sk = window._sonKartKasasi;
  if (!sk || typeof sk !== 'object' || sk.profil || sk.sebep !== 'eslesme-yok' || !Array.isArray(sk.kartlar)) return false;
  return sk.kartlar.some(function (k) { return k && typeof k === 'object' && _ayniSeriMi(k.cert_serial, seri); });
}

/* Which card a second-lawyer box stands for: its serial, or for a card that reports none, its holder.
   '' names no card. */
function _kartKimligi(sahip, seri) {
  const s = seri === undefined || seri === null ? '' : String(seri).trim();
  if (s) return 'seri:' + _seriNorm(s);
  const ad = _slug(_ortakAd(sahip));
  return ad ? 'sahip:' + ad : '';
}

/* Removes the second-lawyer box, unless it belongs to the given card: a box stays while its card stays. */
function _ikinciKutuKaldir(sahip, seri) {
  const kutu = $('ikinciKutu');
  if (!kutu) return;
  const kimlik = arguments.length ? _kartKimligi(sahip, seri) : '';
  if (kimlik && kutu.getAttribute('data-kimlik') === kimlik) return;
  kutu.remove();
  _ikinciOnay = null;
}

/* The lawyer answered for this box and its card: both must still be there when the answer is acted on. */
function _ikinciHalaGecerli(b) {
  const kutu = $('ikinciKutu');
  if (!kutu || !kutu.contains(b)) return false;
  const sk = window._sonKartKasasi;
  if (!sk || typeof sk !== 'object') return true;
  if (sk.sebep === 'kart-yok') return false;
  const yabanci = _dogrudanYabanciKart();
  return !yabanci || _kartKimligi(yabanci.sahip, yabanci.seri) === kutu.getAttribute('data-kimlik');
}
function _zorlaKutuKaldir() {
  const kutu = $('zorlaKutu');
  if (kutu) kutu.remove();
}

/* ----- Which vault for a second lawyer ----- */
// → {ad, yeni} or null.
async function _ikinciKasaKarari(sahip, seri) {
  const dahaOnce = _cekirdekEslesmeYokDedi(seri);
  let sk = null;
  try {
    sk = await j('/kasa/kart-kasasi', { timeoutMs: GET_SURE_MS });
  } catch (e) {
    sk = null;
  }
  if (sk && typeof sk === 'object' && _dizeMi(sk.profil)) return { ad: sk.profil, yeni: false };
  const slug = _slug(_ortakAd(sahip));
  if ((sk && sk.sebep === 'eslesme-yok') || dahaOnce || _cekirdekEslesmeYokDedi(seri, sk)) {
    if (!slug) return null;
    try {
      const c = await j('/kasa/profiller', { timeoutMs: KARAR_LISTE_SURE_MS });
      return _adinKasasi(c && Array.isArray(c.profiller) ? c.profiller : [], slug, sahip);
    } catch (e) {
      return { ad: slug, yeni: true };
    }
  }
  const cagir = _kabukCagri();
  if (cagir && seri) {
    try {
      const kayitli = await cagir('kartin_profili', { parmakizi: String(seri) });
      if (_dizeMi(kayitli)) return { ad: kayitli, yeni: false };
    } catch (e) { /* fall back to the holder's name */ }
  }
  return slug ? { ad: slug, yeni: true } : null;
}

/* A vault named after the holder is the holder's own (a renewed card, a vault not bound to a card), unless
   its holder's SERIALNUMBER says it is another lawyer of the same name: then a new vault under the first
   free numbered form of the name. */
function _adinKasasi(liste, slug, sahip) {
  const kasa = function (ad) {
    return liste.find(function (p) { return p && p.profil === ad && p.kurulu === true; });
  };
  const baskasininMi = function (p) {
    return !!_konuSeriNo(sahip) && !!_konuSeriNo(p.kart_sahibi) && !_ayniKisiMi(sahip, p.kart_sahibi);
  };
  const ilk = kasa(slug);
  if (ilk && !baskasininMi(ilk)) return { ad: slug, yeni: false };
  if (!ilk) return { ad: slug, yeni: true };
  for (let n = 2; ; n++) {
    const ad = slug + n;
    const p = kasa(ad);
    if (!p) return { ad: ad, yeni: true };
    if (!baskasininMi(p)) return { ad: ad, yeni: false };
  }
}

/* ----- Second-lawyer box ----- */
// konu: the card's full subject (its SERIALNUMBER tells two lawyers of the same name apart).
function _ikinciAvukatGoster(kartSahibi, sertifikaId, konu) {
  const seri = sertifikaId === undefined || sertifikaId === null ? '' : String(sertifikaId);
  const kimlik = _kartKimligi(kartSahibi, seri);
  const mevcut = $('ikinciKutu');
  if (mevcut) {
    if (kimlik && mevcut.getAttribute('data-kimlik') === kimlik) return;
    mevcut.remove();
    _ikinciOnay = null;
  }
  const err = $('acErr');
  if (!err || !_dizeMi(kartSahibi)) return;
  const etiket = kartSahibi + ' kasasına geç (bu bilgisayarda ayrı kasa)';
  const kutu = document.createElement('div');
  kutu.id = 'ikinciKutu';
  kutu.className = 'ikinci-kutu';
  kutu.setAttribute('data-seri', seri);
  kutu.setAttribute('data-kimlik', kimlik);
  const b = document.createElement('button');
  b.type = 'button';
  b.id = 'ikinciBtn';
  b.className = 'ikinci-btn';
  b.textContent = etiket;
  const not = document.createElement('div');
  not.className = 'ikinci-not';
  not.textContent = IKINCI_NOT;
  kutu.appendChild(b);
  kutu.appendChild(not);
  b.addEventListener('click', function () { _ikinciTikla(b, kartSahibi, seri, etiket, konu); });
  err.parentNode.insertBefore(kutu, err.nextSibling);
}

async function _ikinciTikla(b, sahip, seri, etiket, konu) {
  if (b.disabled) return;
  const bekleyen = _ikinciOnay;
  if (bekleyen && Date.now() - bekleyen.zaman < IKINCI_ONAY_MS) {
    _ikinciOnay = null;
    clearTimeout(bekleyen.zamanlayici);
    if (!_ikinciHalaGecerli(b)) return;
    await _ikinciKasayaGit(b, sahip, bekleyen.ad, true);
    return;
  }
  _ikinciOnay = null;
  b.disabled = true;
  b.textContent = 'Kontrol ediliyor…';
  let karar = null;
  try {
    karar = await _ikinciKasaKarari(_dizeMi(konu) ? konu : sahip, seri);
  } catch (e) {
    karar = null;
  }
  // The card may have gone (and its box with it) while the decision was made.
  if (!_ikinciHalaGecerli(b)) return;
  if (!karar) {
    b.disabled = false;
    b.textContent = 'Ad çözümlenemedi.';
    return;
  }
  if (!karar.yeni && karar.ad === window._aktifProfil) {
    b.disabled = false;
    b.textContent = 'Bu kartın sahibinin kasası zaten bu pencerede (kart yenilenmiş olabilir).';
    return;
  }
  if (!karar.yeni) {
    await _ikinciKasayaGit(b, sahip, karar.ad, false);
    return;
  }
  const onay = { ad: karar.ad, zaman: Date.now(), zamanlayici: null };
  onay.zamanlayici = setTimeout(function () {
    if (_ikinciOnay !== onay) return;
    _ikinciOnay = null;
    if (!b.disabled) b.textContent = etiket;
  }, IKINCI_ONAY_MS);
  _ikinciOnay = onay;
  b.disabled = false;
  b.textContent = 'Emin misiniz? Yeni kasa oluşturulacak — tekrar basın';
}

async function _ikinciKasayaGit(b, sahip, ad, yeni) {
  b.disabled = true;
  b.textContent = 'Açılıyor…';
  try {
    if (!_kabukCagri()) throw new Error('Uygulama köprüsü yok');
    await _elleGec(ad, function (t) { b.textContent = t; });
    const metin = yeni
      ? sahip + ' kasasına geçildi. Bu pencereden kendi e-imzasıyla kasasını kurabilir; kendi kasanıza dönmek için kilitleyip kendi kartınızı takın.'
      : sahip + ' adına kurulu kasaya geçildi. Kendi kasanıza dönmek için kilitleyip kendi kartınızı takın.';
    // The switch has already drawn the new vault's screen: the line stays until the next screen change.
    _metin($('gecisBilgi'), metin);
  } catch (e) {
    const m = e && e.message ? e.message : String(e);
    b.disabled = false;
    b.textContent = 'Açılamadı: ' + m;
    _metin($('acErr'), 'Kasa geçişi başarısız: ' + m);
  }
}

/* ----- Try anyway ----- */
function _zorlaGoster(d) {
  if ($('zorlaKutu')) return;
  const kartlar = d && Array.isArray(d.kartlar) ? d.kartlar.filter(function (k) { return k && typeof k === 'object'; }) : [];
  const err = $('acErr');
  if (!err || !kartlar.length) return;
  const kutu = document.createElement('div');
  kutu.id = 'zorlaKutu';
  kutu.className = 'zorla-kutu';
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'zorla-link';
  b.textContent = 'Bu kart benim — yine de dene';
  b.addEventListener('click', function () { _zorlaSec(kutu, kartlar); });
  kutu.appendChild(b);
  err.parentNode.insertBefore(kutu, err.nextSibling);
}

function _zorlaSec(kutu, kartlar) {
  let k = kartlar[0];
  if (kartlar.length > 1) {
    const satirlar = kartlar.map(function (x, i) { return (i + 1) + ') ' + _kartAdi(x); });
    const cevap = window.prompt('PIN hangi karta gonderilsin?\n' + satirlar.join('\n') + '\n\nNumara girin:', '1');
    if (cevap === null || !/^\s*[0-9]+\s*$/.test(cevap)) return;
    const n = parseInt(cevap, 10);
    if (n < 1 || n > kartlar.length) return;
    k = kartlar[n - 1];
  }
  const ad = _kartAdi(k);
  if (!window.confirm('PIN kodunuz ' + ad + ' kartina gonderilecek. Bu kart sizin degilse o kartin deneme sayaci duser ve uc ' +
    'yanlista KILITLENIR. Devam edilsin mi?')) return;
  const id = k.sertifika_id === undefined || k.sertifika_id === null ? '' : String(k.sertifika_id);
  if (!id) return;
  window._zorlaSecim = id;
  _etkin($('acBtn'), true);
  _etkin($('epin'), true);
  const p = $('epin');
  if (p) p.focus();
  kutu.textContent = ad + ' kartıyla denenecek.';
}

/* ----- Card record ----- */
/* Records that this card belongs to this vault so the card can later be matched to it. Once per card
   and vault per page load: the shell rewrites its card map file on every call. */
function _kartEsle(seri) {
  const s = seri === undefined || seri === null ? '' : String(seri);
  if (!s) return;
  const anahtar = s + '>' + (window._aktifProfil || '');
  if (_kartEsle._son === anahtar) return;
  const cagir = _kabukCagri();
  if (!cagir) return;
  _kartEsle._son = anahtar;
  // The vault shown now: the shell's own start-up profile may be another one since a switch.
  cagir('profil_kart_kaydet', { parmakizi: s, profil: String(window._aktifProfil || VARSAYILAN_PROFIL) }).then(null, function () {
    if (_kartEsle._son === anahtar) _kartEsle._son = '';
  });
}
_kartEsle._son = '';

/* The holder of the vault this window shows, as the last list named it; '' when unknown. */
function _aktifKasaSahibi() {
  const p = _sonListe.find(function (x) { return x.profil === window._aktifProfil; });
  return p && _dizeMi(p.kart_sahibi) ? p.kart_sahibi : '';
}

/* The owner lines (open screen, deletion section) name the holder of the vault this window shows, and
   are hidden while it is unknown: never the holder of another vault. */
function _sahipYaz() {
  const sahip = _aktifKasaSahibi();
  document.querySelectorAll('[data-sahip]').forEach(function (b) {
    _metin(b, sahip);
    _gorunur(b.parentNode, sahip ? 'block' : 'none');
  });
}

/* ----- Attachment ----- */
sayfaKancasi('saglik', function (h) {
  _kanca(function () { return profilleriCiz(h); });
  return kartKasasinaGec();
});
sayfaKancasi('ekran', function () {
  _metin($('gecisBilgi'), '');
});
sayfaKancasi('profil', function () {
  _sahipYaz();
  _zorlaKutuKaldir();
  _ikinciKutuKaldir();
  _listeImzasi = '';
  _kartKasasiImzasi = null;
});
