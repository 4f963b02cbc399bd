'use strict';
/* ===== Open vault: lock, strict binding status and card binding ==============================
   The "Kasa" tab: the lock button, one line on how tightly the vault key is tied to the card, and an
   offer to bind the vault to the card only when the core says explicitly that it should be. */

const BAGLA_YOKLAMA_MS = 3000;
const BAGLA_OKUMA_DENEME = 3;
const SIKI_BEKLEME_MS = 45000;
const KILITLENEMEDI = 'Kasa kilitlenemedi: ';
// The web panel address as shown in texts: no scheme, no trailing slash.
const PANEL_GORUNEN = PANEL_ADRESI.replace(/^[a-z]+:\/\//i, '').replace(/\/$/, '');

window._baglaErtelendi = false;
window._baglaYoklama = null;
window._baglaOkumaHata = 0;
window._baglaYenileme = false;
let _sikiEscrowBekliyor = 0; // until when the strict line is held after the recovery button

/* ----- Lock ----- */
// Not while an export, a restore or a deletion runs: the lock would pull the vault from under it.
async function kasayiKilitle() {
  const b = $('kilitleBtn');
  const err = $('kilitleErr');
  if (b && b.disabled) return;
  _metin(err, '');
  if (window._suranIs) { _metin(err, KILITLENEMEDI + window._suranIs); return; }
  if (b) b.disabled = true;
  try {
    await j('/lock', { method: 'POST' });
  } catch (e) {
    // The next cycle shows the real state; the lawyer learns that the vault may still be open.
    _metin(err, KILITLENEMEDI + (e && e.message ? e.message : String(e)));
  } finally {
    if (b) b.disabled = false;
  }
  await refresh();
}

/* ----- Strict-binding line ----- */
const SIKI_METIN = {
  bagli: 'Kasa anahtarınız <b>kartınıza bağlı</b> — kartınız olmadan bu bilgisayardaki kimse açamaz. ',
  kayitYok: "<span style='color:#A33A3A'>Uyarı: bu kasada e-posta + SMS kurtarma kaydı görünmüyor. Kasa açıkken web panelini bir kez açın; kayıt kendiliğinden yapılır.</span>",
  bulutYok: '<span class="siki-risk">Önemli: e-posta + SMS kurtarma kaydı <b>henüz sunucuya işlenmedi</b>. Kasa açıkken web panelinizi (' +
    PANEL_GORUNEN + ') bir kez açın — kayıt kendiliğinden tamamlanır. Bu tamamlanmadan kartınızı kaybederseniz kasaya erişemezsiniz.</span>',
  kapali: '<span class="siki-risk">Önemli: e-posta + SMS kurtarma <b>şu an hizmette kapalı</b> — kartınızı kaybederseniz bu yolla kasaya ' +
    'erişemezsiniz. Lütfen destekle iletişime geçin.</span>',
  dogrulanmadi: '<span class="siki-kahve">e-posta + SMS kurtarma kaydı var. Kurtarmanın <b>şu an açık olduğunu doğrulamak</b> için web ' +
    'panelinizi (' + PANEL_GORUNEN + ') bir kez açın.</span>',
  hazir: 'Kartınızı kaybederseniz: <b>e-posta + SMS</b> ile yeni e-imza tanımlarsınız (verileriniz kalır).',
  sonraki: 'Kasa anahtarı bir sonraki açılışta kartınıza bağlanacak.',
  otomatik: 'Kasa anahtarı, kartınız doğrulandıktan sonra otomatik olarak kartınıza bağlanacak.',
  panel: "<span style='color:#6E6D66'>Kurtarma kaydı için panel açılıyor. Panel açıldıktan sonra bu pencereyi kapatıp yeniden açın; durum burada güncellenecek.</span>",
};

// → {html, sinif, dugme: null | {metin, kahve}}: fixed texts and the build-time panel address only.
function _sikiSatiri(s) {
  if (!s || typeof s !== 'object' || s.bagli !== true) return { html: '', sinif: 'meta', dugme: null };
  if (s.siki === true) {
    let ek;
    let dugme = null;
    if (!s.escrow_var) ek = SIKI_METIN.kayitYok;
    else if (s.escrow_bulut_var === false) { ek = SIKI_METIN.bulutYok; dugme = { metin: 'Kurtarmayı şimdi etkinleştir', kahve: false }; }
    else if (s.escrow_kurtarma_aktif === false) ek = SIKI_METIN.kapali;
    else if (s.escrow_kurtarma_aktif !== true) { ek = SIKI_METIN.dogrulanmadi; dugme = { metin: 'Kurtarmayı doğrula', kahve: true }; }
    else ek = SIKI_METIN.hazir;
    return { html: SIKI_METIN.bagli + ek, sinif: 'meta siki-ok', dugme: dugme };
  }
  if (s.varsayilan_siki === true) {
    return { html: s.olcum_var ? SIKI_METIN.sonraki : SIKI_METIN.otomatik, sinif: 'meta siki-bekle', dugme: null };
  }
  return { html: '', sinif: 'meta', dugme: null };
}

function _sikiYaz(satir) {
  const el = $('sikiSatir');
  if (!el) return;
  const anahtar = satir.sinif + '|' + satir.html + '|' + (satir.dugme ? satir.dugme.metin : '');
  if (el.getAttribute('data-imza') === anahtar) return;
  el.setAttribute('data-imza', anahtar);
  _sinifAdi(el, satir.sinif);
  el.innerHTML = satir.html;
  if (!satir.dugme) return;
  const b = document.createElement('button');
  b.type = 'button';
  b.id = 'sikiEscrowBtn';
  if (satir.dugme.kahve) b.className = 'kahve';
  b.textContent = satir.dugme.metin;
  b.addEventListener('click', function () {
    _sikiEscrowBekliyor = Date.now() + SIKI_BEKLEME_MS;
    b.disabled = true;
    b.textContent = 'Panel açılıyor…';
    const s = $('sikiSatir');
    s.removeAttribute('data-imza');
    s.innerHTML = SIKI_METIN.panel;
    paneliAc('kurtarma=eimza');
  });
  el.appendChild(document.createElement('br'));
  el.appendChild(b);
}

async function _sikiDurumYazBir() {
  if (_sikiEscrowBekliyor && Date.now() < _sikiEscrowBekliyor) return;
  const no = _kasaNo;
  let s = null;
  try {
    s = await j('/eimza5975/siki-durum', { timeoutMs: GET_SURE_MS });
  } catch (e) {
    s = null;
  }
  if ((_sikiEscrowBekliyor && Date.now() < _sikiEscrowBekliyor) || !_ayniKasa(no)) return;
  _sikiYaz(_sikiSatiri(s));
}
const _sikiDurumYazTek = tekUcus(_sikiDurumYazBir);
function sikiDurumYaz() { return _sikiDurumYazTek(); }

/* ----- Bind offer ----- */
function _kartYoluYokMetni(d) {
  const n = d.dogrudan_neden;
  if (d.adalet_sureci === true || (d.adalet_acik === true && d.dogrudan_altyapi === true)) {
    return 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kartınız burada okunur.';
  }
  if (d.kart_muhru_v2 === true) {
    let t = 'E-imza kartı bu bilgisayarda doğrudan okunamıyor';
    if (n === 'WINDOWS_DEGIL') t = "Bu kasaya kart yalnız Windows ve macOS'ta bağlanabilir";
    else if (n === 'SURUCU_YOK') t = 'E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı; bu kasaya kart yalnız sürücü kuruluyken bağlanabilir';
    return t + ' (Adalet E-imza bu kasayı bağlayamaz).';
  }
  if (d.adalet_acik === true) {
    return 'Adalet E-imza açılıyor ya da henüz yanıt vermiyor; hazır olduğunda PIN alanı burada kendiliğinden açılır. ' +
      "Uzun sürerse Adalet E-imza'yı kapatıp yeniden açın.";
  }
  if (n === 'WINDOWS_DEGIL') {
    return "Bu bilgisayarda kart yalnız Adalet E-imza üzerinden kullanılabilir: Adalet E-imza'yı açın, PIN alanı burada kendiliğinden açılır.";
  }
  return (n === 'SURUCU_YOK' ? 'E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı. '
    : 'E-imza kartı bu bilgisayarda doğrudan okunamıyor. ') + "Adalet E-imza'yı açarsanız PIN alanı burada kendiliğinden açılır.";
}

function _baglaYoklamaKur() {
  if (window._baglaYoklama) clearTimeout(window._baglaYoklama);
  window._baglaYoklama = setTimeout(function () {
    window._baglaYoklama = null;
    _kanca(baglaTeklifDenetle);
  }, BAGLA_YOKLAMA_MS);
}
function _baglaYoklamaIptal() {
  if (window._baglaYoklama) {
    clearTimeout(window._baglaYoklama);
    window._baglaYoklama = null;
  }
}
function _pinSatiriGoster(goster) {
  const satir = $('baglaPinSatir');
  const ilk = goster && satir && satir.style.display === 'none';
  _gorunur(satir, goster ? 'block' : 'none');
  if (ilk) {
    const p = $('bpin');
    if (p && !p.disabled) p.focus();
  }
}

async function _baglaTeklifDenetleBir() {
  _baglaYoklamaIptal();
  const blok = $('baglaBlok');
  if (!_ekranda('opened') || window._baglaErtelendi) { _gorunur(blok, 'none'); return; }
  if (window._kartIslemi) return;
  const no = _kasaNo;
  let d = null;
  try {
    d = await j('/eimza5975/durum', { timeoutMs: GET_SURE_MS });
  } catch (e) {
    d = null;
  }
  if (d !== null && (typeof d !== 'object' || Array.isArray(d))) d = null;
  // The new vault's opening evaluates its own offer.
  if (!_ayniKasa(no)) return;
  if (!_ekranda('opened') || window._baglaErtelendi) { _gorunur(blok, 'none'); return; }
  if (window._kartIslemi) return;
  if (!d) {
    // The offer never makes the lawyer wait: a few retries, then silence.
    window._baglaOkumaHata++;
    if (window._baglaOkumaHata <= BAGLA_OKUMA_DENEME) _baglaYoklamaKur();
    return;
  }
  window._baglaOkumaHata = 0;
  const yenileme = d.yenilenen_karti_bagla === true;
  const yenidenBagla = d.kart_yeniden_bagla === true;
  window._baglaYenileme = yenileme;
  const btn = $('baglaBtn');
  if (btn && !btn.disabled) _metin(btn, yenileme ? 'Yenilenen kartımı bağla' : yenidenBagla ? 'Kartıma bağla' : 'Bağla');
  _gorunur($('baglaSonraBtn'), yenidenBagla && !yenileme ? 'none' : 'block');
  if (d.bagli !== false && !yenileme && !yenidenBagla) { _gorunur(blok, 'none'); return; }
  _gorunur(blok, 'block');
  _metin($('baglaBaslik'), yenileme ? 'Yenilenen kartınızı kasanıza bağlayın' : 'Kasanızı e-imzanıza bağlayın');
  const hazir = d.servis === true || d.kart_isi_hazir === true;
  if (yenileme) {
    if (!hazir) {
      _metin($('baglaBilgi'), _kartYoluYokMetni(d));
      _pinSatiriGoster(false);
      _baglaYoklamaKur();
      return;
    }
    const tarih = _trTarih(d.bagli_gecerlilik_sonu);
    _metin($('baglaBilgi'), 'Kasanızın bağlı olduğu e-imza sertifikasının süresi ' + (tarih ? tarih + ' tarihinde ' : '') +
      "doldu. Sertifikanızı yenilediyseniz yenilenen kartınızı takın ve PIN'ini girin: kasanız yeni kartınıza bağlanır, eski kart " +
      'kasayı bir daha açamaz. Henüz yenilemediyseniz “Daha sonra”ya basın.');
    _pinSatiriGoster(true);
    return;
  }
  if (yenidenBagla) {
    _metin($('baglaBilgi'), "Kasanız eski kart mührünü taşıyor. Kart PIN'inizi bir kez girin; kasanız kartınıza yeniden bağlanır ve " +
      'bundan sonra kartınız ve PIN\'inizle açılır.');
    _pinSatiriGoster(true);
    return;
  }
  let ipucu = '';
  if (!hazir) ipucu = _kartYoluYokMetni(d);
  else if (d.servis === true && d.coklu_kart_engeli) ipucu = 'Birden fazla e-imza kartı takılı — yalnız kendi kartınızı takılı bırakın.';
  else if (d.servis === true && !d.kart) ipucu = 'Kasanız e-imzaya bağlı değil. Bağlamak için kartınızı takın; takınca PIN alanı burada açılır.';
  if (ipucu) {
    _metin($('baglaBilgi'), ipucu);
    _pinSatiriGoster(false);
    _baglaYoklamaKur();
    return;
  }
  const kartlar = Array.isArray(d.kartlar) ? d.kartlar.filter(function (k) { return k && typeof k === 'object'; }) : [];
  _metin($('baglaBilgi'), 'Kasanız e-imzanıza bağlı değil. ' + (d.servis === true ? 'Takılı kartı' : 'Kartınızı takılı tutun; kartı') +
    (kartlar.length ? ' (' + _kartAdi(kartlar[0]) + ')' : '') +
    " bağlarsanız kasanız bundan sonra kart PIN'inizle açılır; kart kaybında e-posta + SMS ile yeni e-imza tanımlarsınız.");
  _pinSatiriGoster(true);
}
const _baglaTeklifTek = tekUcus(_baglaTeklifDenetleBir);
function baglaTeklifDenetle() { return _baglaTeklifTek(); }

/* ----- Bind ----- */
const BASKA_KART_DESENI = /BAŞKA bir e-imza kart|onay gerekir/i;

function _baskaKartOnayiMi(e) {
  if (!e || e.durum !== 409) return false;
  if (e.kod === 'BASKA_KART') return true;
  return (e.kod === undefined || e.kod === null || e.kod === '') && BASKA_KART_DESENI.test(String(e.message || ''));
}

async function _baglaGonder(onay) {
  const btn = $('baglaBtn');
  const pin = $('bpin');
  const err = $('baglaErr');
  if (!btn || !pin || window._kartIslemi) return;
  if (btn.disabled && !onay) return;
  // "Evet" answers a question on screen only.
  if (onay && $('baglaOnay').style.display === 'none') return;
  _metin(err, '');
  if (!pin.value) { _metin(err, PIN_GEREKLI); return; }
  if (_kartIsiEngeli()) { _metin(err, _kartIsiEngeli() + PIN_GONDERILMEDI); return; }
  const etiket = btn.textContent;
  const govde = { pin: pin.value, profil: window._aktifProfil };
  if (onay) govde.onay = true;
  if ($('baglaSecim')) {
    const sec = _seciliSertifika('baglaSecim');
    if (!sec) { _metin(err, 'Önce kullanılacak sertifikayı seçin.' + PIN_GONDERILMEDI); return; }
    govde.secili_cert_sha256 = sec;
  }
  btn.disabled = true;
  pin.disabled = true;
  btn.textContent = KART_OKUNUYOR;
  _gorunur($('baglaOnay'), 'none');
  window._kartIslemi = true;
  let onayBekliyor = false;
  const no = _kasaNo;
  try {
    await j('/eimza5975/kasa-bagla', { method: 'POST', body: JSON.stringify(govde), kanit: okKaniti });
    pin.value = '';
    _sertifikaSecimiGoster('baglaSecim');
    _gorunur($('baglaBlok'), 'none');
    const sonuc = $('baglaSonuc');
    _metin(sonuc, "Kasanız e-imzanıza bağlandı. Bundan sonra kartınız ve PIN'inizle açılır.");
    _sinifAdi(sonuc, 'meta ok');
    _kanca(sikiDurumYaz);
  } catch (e) {
    if (!_ayniKasa(no)) {
      pin.value = '';
    } else if (!onay && _baskaKartOnayiMi(e)) {
      // The card has just verified this PIN: the confirmation sends the same PIN once more.
      onayBekliyor = true;
      _metin($('baglaOnayMetin'), window._baglaYenileme
        ? 'Kasanız süresi dolmuş eski sertifikanıza bağlı. Takılı (yenilenen) kartı bağlarsanız eski kart bu kasayı bir daha AÇAMAZ. Devam edilsin mi?'
        : 'Bu kasa daha önce BAŞKA bir e-imza kartına bağlanmış. Takılı kartı bağlarsanız eski kart bu kasayı bir daha AÇAMAZ. Devam edilsin mi?');
      _gorunur($('baglaOnay'), 'block');
      // The question takes the focus, on its safe answer.
      $('baglaOnayHayir').focus();
    } else {
      pin.value = '';
      _metin(err, _acmaHataMetni(e));
      if (e && e.bilinmiyor) _kanca(refresh);
      if (e && e.kod === 'SERTIFIKA_SECIMI') _sertifikaSecimiGoster('baglaSecim', err, e.veri && e.veri.adaylar);
    }
  } finally {
    window._kartIslemi = false;
    btn.textContent = etiket;
    if (!onayBekliyor) {
      btn.disabled = false;
      pin.disabled = false;
    }
    _odakOnar(true);
  }
}

/* Ends a pending "bind this other card?" question: the question and the PIN it holds go together. */
function _baglaOnayBitir() {
  _gorunur($('baglaOnay'), 'none');
  const pin = $('bpin');
  if (pin) {
    if (pin.value) pin.value = '';
    if (!window._kartIslemi) pin.disabled = false;
  }
  if (!window._kartIslemi) _etkin($('baglaBtn'), true);
}

function _baglaVazgec() {
  _baglaOnayBitir();
  _metin($('baglaErr'), 'Kasanız değiştirilmedi.');
}

function _baglaSonra() {
  window._baglaErtelendi = true;
  _baglaYoklamaIptal();
  _baglaOnayBitir();
  _gorunur($('baglaBlok'), 'none');
}

/* ----- Attachment ----- */
sayfaKancasi('yukleme', function () {
  _bagla('kilitleBtn', 'click', kasayiKilitle);
  _bagla('baglaBtn', 'click', function () { _baglaGonder(false); });
  _enterIle('bpin', function () { _baglaGonder(false); });
  _bagla('baglaOnayEvet', 'click', function () { _baglaGonder(true); });
  _bagla('baglaOnayHayir', 'click', _baglaVazgec);
  _bagla('baglaSonraBtn', 'click', _baglaSonra);
  escapeIleKapat(function () {
    if ($('baglaOnay').style.display === 'none') return false;
    _baglaVazgec();
    $('bpin').focus();
    return true;
  });
});
sayfaKancasi('saglik', function () {
  if (_ekranda('opened')) return sikiDurumYaz();
});
sayfaKancasi('profil', _baglaOnayBitir);
// The question "bind this card?" was about the card that answered it: another card ends it, and its PIN.
sayfaKancasi('kart', function () {
  const kutu = $('baglaOnay');
  if (!kutu || kutu.style.display === 'none') return;
  _baglaOnayBitir();
  _metin($('baglaErr'), 'Takılı kart değişti; kasanız değiştirilmedi. Bağlamak için PIN\'inizi yeniden girin.');
});
sayfaKancasi('ekran', function (yeni, onceki) {
  _baglaOnayBitir();
  // The bind offer is evaluated once per opening; "Daha sonra" lasts until the next one.
  if (yeni !== 'opened') {
    _baglaYoklamaIptal();
    return;
  }
  if (onceki === 'opened') return;
  window._baglaErtelendi = false;
  window._baglaOkumaHata = 0;
  const sonuc = $('baglaSonuc');
  _metin(sonuc, '');
  _sinifAdi(sonuc, 'meta');
  return baglaTeklifDenetle();
});
