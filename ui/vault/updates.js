'use strict';
/* ===== Update controls, version line and repair ============================================== */
/* Updates download and install in the background; the page speaks of them only here: the three check
   buttons, the update event (progress on the "Yedek" tab, the pending dot, the failure notice), the version
   line under the status text and the repair block for a new shell beside an old core. */

const GUNCELLE_ETIKETI = 'Güncellemeleri denetle';
const SIMDI_KUR_ETIKETI = 'Şimdi kur';
const KONTROL_ETIKETI = 'Kontrol ediliyor…';
const ONAR_ETIKETI = 'Onar';
const DUGME_DONUS_MS = 10000; // the buttons come back whatever the update task does
const TOAST_SURE_MS = 8000;
const GUNCELLEME_OLAYI = 'mrv-guncelleme';
// The maker's download page for the installer, filled in by the build from the deployment values.
const KURULUM_ADRESI = '@LUNVAR_INSTALLER_ADDRESS@';
const NOKTA_IPUCU = 'Güncelleme hazır — kasa kilitlenince kurulacak.';
const GUNCELLEME_HATA_METNI = 'Güncelleme kurulamadı — mevcut sürümle devam ediliyor. Kasanız kilitli kalmış olabilir; ' +
  "kart PIN'inizle yeniden açabilirsiniz.";
const GUNCELLEME_HATA_RENGI = '#7D6A25'; // white text on it reads at 5:1
const KILITLI_KOPRUSUZ_METNI = 'Güncelleme yalnız uygulama penceresinden denetlenebilir.';
const YENI_SURUM_METNI = 'Yeni sürüm varsa indirilip kurulacak; uygulama kendiliğinden yeniden açılır.';
const MAGAZA_YOLU = /windowsapps/i;

let _kabukSurum; // undefined: not asked yet; '': being asked or unknown; else the shell's version
let _guncelBekliyor = false; // a downloaded update waits for the vault to lock
let _yabanciYol = ''; // last answer of the shell: the path of a core from another installation
let _yabanciCifti = ''; // the shell and core versions the shell was last asked about
let _toast = null;
let _toastZamani = null;

function _guncelleSimdi() {
  const cagir = _kabukCagri();
  if (!cagir) return false;
  cagir('guncelle_simdi').then(null, function () {});
  return true;
}

function _guncelleEtiketi() {
  return _guncelBekliyor ? SIMDI_KUR_ETIKETI : GUNCELLE_ETIKETI;
}

// "Kontrol ediliyor…" for 10 s, then the idle label: "Şimdi kur" while an update waits.
function _dugmeyiBeklet(btn, bostaEtiket) {
  btn.textContent = KONTROL_ETIKETI;
  btn.disabled = true;
  setTimeout(function () {
    btn.textContent = bostaEtiket();
    btn.disabled = false;
  }, DUGME_DONUS_MS);
}

/* ----- Check buttons ----- */
/* An update restarts the core: not while an export, a restore or a deletion runs. Says why in `durumId`. */
function _isSuruyorsa(durumId) {
  if (!window._suranIs) return false;
  _metin($(durumId), 'Güncelleme şimdi denetlenemez: ' + window._suranIs);
  return true;
}

function guncelleDenetle() {
  const btn = $('guncelleBtn');
  if (btn.disabled || _isSuruyorsa('guncelDurum') || !_guncelleSimdi()) return;
  _dugmeyiBeklet(btn, _guncelleEtiketi);
}

// A lawyer who cannot open the vault must still reach the release that fixes it.
function kilitliGuncelleDenetle() {
  const btn = $('kilitliGuncelleBtn');
  if (btn.disabled || _isSuruyorsa('kilitliGuncelDurum')) return;
  if (!_guncelleSimdi()) {
    _metin($('kilitliGuncelDurum'), KILITLI_KOPRUSUZ_METNI);
    return;
  }
  _dugmeyiBeklet(btn, function () { return GUNCELLE_ETIKETI; });
  _metin($('kilitliGuncelDurum'), YENI_SURUM_METNI + ' Kasanız etkilenmez.');
}

// A passive vault does not hold the installation back.
function pasifGuncelleDenetle() {
  const btn = $('pasifGuncelleBtn');
  if (btn.disabled || _isSuruyorsa('pasifGuncelDurum') || !_guncelleSimdi()) return;
  _dugmeyiBeklet(btn, function () { return GUNCELLE_ETIKETI; });
  _metin($('pasifGuncelDurum'), YENI_SURUM_METNI);
}

/* ----- Update event ----- */
function _guncelNoktasi(acik) {
  try {
    const sekme = document.querySelector('[data-sekme="yedek"]');
    if (!sekme) return;
    _sinifVar(sekme, 'uyari', acik);
    const ipucu = acik ? NOKTA_IPUCU : '';
    if (sekme.title !== ipucu) sekme.title = ipucu;
    // The dot is seen; a screen reader reads the same hint with the tab's name.
    _metin($('yedekNoktaMetni'), acik ? ' — ' + NOKTA_IPUCU : '');
  } catch (e) { /* the dot is a hint only */ }
}

function _toastGoster(metin, renk) {
  if (!_toast) {
    _toast = document.createElement('div');
    _toast.id = 'guncelToast';
    _toast.setAttribute('aria-hidden', 'true');
    // A notice under the pointer is being read: it stays, and gets its full time once the pointer leaves.
    _toast.addEventListener('mouseenter', _toastSuresiniDurdur);
    _toast.addEventListener('mouseleave', _toastSuresiniBaslat);
  }
  // A live region must exist before its text changes to be read out: the notice is announced through the
  // page's standing one, and the toast itself is what the eye sees.
  _metin($('duyuru'), metin);
  _toast.textContent = metin;
  _toast.style.background = renk;
  if (!_toast.isConnected) document.body.appendChild(_toast);
  // A second notice within the 8 s gets its own full 8 s.
  _toastSuresiniBaslat();
}

function _toastSuresiniDurdur() {
  if (_toastZamani) clearTimeout(_toastZamani);
  _toastZamani = null;
}

function _toastSuresiniBaslat() {
  _toastSuresiniDurdur();
  if (!_toast || !_toast.isConnected || _toast.matches(':hover')) return;
  _toastZamani = setTimeout(function () {
    _toastZamani = null;
    if (_toast && _toast.isConnected) _toast.remove();
    _metin($('duyuru'), '');
  }, TOAST_SURE_MS);
}

function _olayYuku(olay) {
  let p = olay && typeof olay === 'object' && 'payload' in olay ? olay.payload : olay;
  if (typeof p === 'string') {
    try { p = JSON.parse(p); } catch (e) { p = {}; }
  }
  return p && typeof p === 'object' ? p : {};
}

function _olaySurumu(p) {
  return p.surum === undefined || p.surum === null ? '' : String(p.surum);
}

function guncellemeOlayi(olay) {
  const p = _olayYuku(olay);
  if (p.asama === 'indiriliyor') {
    // The download stays silent outside the "Yedek" tab: no notice.
    const yuzde = typeof p.yuzde === 'number' && isFinite(p.yuzde) ? p.yuzde : 0;
    _metin($('guncelDurum'), 'Yeni sürüm ' + _olaySurumu(p) + ' arka planda iniyor… %' + yuzde);
  } else if (p.asama === 'bekliyor') {
    _guncelBekliyor = true;
    _guncelNoktasi(true);
    _metin($('guncelDurum'), 'Sürüm ' + _olaySurumu(p) + ' hazır — kasayı kilitlediğinizde sessizce kurulacak.');
    const btn = $('guncelleBtn');
    // Pressing it sends guncelle_simdi, which makes the waiting task install now.
    if (btn && !btn.disabled) _metin(btn, SIMDI_KUR_ETIKETI);
  } else if (p.asama === 'hata') {
    _guncelBekliyor = false;
    _guncelNoktasi(false);
    const btn = $('guncelleBtn');
    if (btn && !btn.disabled) _metin(btn, GUNCELLE_ETIKETI);
    _toastGoster(GUNCELLEME_HATA_METNI, GUNCELLEME_HATA_RENGI);
  }
}

function _guncellemeyiDinle() {
  const k = window.__KABUK__;
  if (!k || !k.event || typeof k.event.listen !== 'function') return;
  try {
    Promise.resolve(k.event.listen(GUNCELLEME_OLAYI, function (olay) { _kanca(function () { return guncellemeOlayi(olay); }); }))
      .then(null, function () {});
  } catch (e) { /* no updates shown */ }
}

/* ----- Version line ----- */
function _surumOnarGoster(acik) {
  _gorunur($('surumOnar'), acik ? 'block' : 'none');
  if (!acik) _gorunur($('onarAdim'), 'none');
}

function _surumSatiriYaz(metin, renk) {
  const satir = $('surumSatir');
  _sinifAdi(satir, renk ? 'meta ' + renk : 'meta');
  _metin(satir, metin);
}

function _yabanciMetni(yol) {
  const tur = MAGAZA_YOLU.test(yol) ? 'Microsoft Store' : 'siteden kurulan';
  return "Bu bilgisayarda Lunvar'nın iki kurulumu var ve çalışan çekirdek " + tur + ' sürüme ait. ' +
    'Aynı anda yalnız birini kullanın: diğerini kaldırın, sonra uygulamayı yeniden başlatın.';
}

function _uyusmazlikCiz(kabuk, cekirdek) {
  if (_yabanciYol) {
    _surumSatiriYaz(_yabanciMetni(_yabanciYol), 'surum-amber');
    _surumOnarGoster(false);
  } else {
    _surumSatiriYaz('Sürüm uyuşmazlığı — uygulama ' + kabuk + ', çekirdek ' + cekirdek + '. Kurulum yarım kalmış olabilir.', 'surum-amber');
    _surumOnarGoster(true);
  }
}

// Two installations on one computer share the one default port: the second shell then talks to the other
// one's core, and no repair of this installation helps. The shell finds that out with process tools and
// blocks its event handling meanwhile, so it is asked once per pair of versions; the answer stays drawn.
function _yabanciSor(kabuk, cekirdek) {
  const cift = kabuk + '|' + cekirdek;
  const cagir = _kabukCagri();
  if (!cagir || cift === _yabanciCifti) return;
  _yabanciCifti = cift;
  _yabanciYol = '';
  cagir('yabanci_cekirdek').then(function (yol) {
    if (_yabanciCifti !== cift) return;
    _yabanciYol = _dizeMi(yol) ? yol : '';
    _surumCiz();
  }, function () { /* the repair line stays */ });
}

function _surumCiz() {
  const h = window.__mrvSonHealth;
  const cekirdek = h && _dizeMi(h.version) ? h.version : '';
  const kabuk = _dizeMi(_kabukSurum) ? _kabukSurum : '';
  if (!cekirdek && !kabuk) {
    _surumSatiriYaz('', '');
    _surumOnarGoster(false);
  } else if (cekirdek && kabuk && cekirdek !== kabuk) {
    _yabanciSor(kabuk, cekirdek);
    _uyusmazlikCiz(kabuk, cekirdek);
    return;
  } else {
    _surumSatiriYaz('Sürüm ' + (kabuk || cekirdek), 'surum-gri');
    _surumOnarGoster(false);
  }
}

// Called after every successful refresh. The shell's version is asked once per page load.
function surumYaz() {
  if (_kabukSurum === undefined) {
    _kabukSurum = '';
    const k = window.__KABUK__;
    if (k && k.app && typeof k.app.getVersion === 'function') {
      let soru;
      try { soru = Promise.resolve(k.app.getVersion()); } catch (e) { soru = Promise.reject(e); }
      soru.then(function (v) {
        _kabukSurum = _dizeMi(v) ? v : '';
        surumYaz();
      }, function () { surumYaz(); });
      return;
    }
  }
  _surumCiz();
}

/* ----- Repair ----- */
function _onarAdimlariGoster() {
  _metin($('onarAdres'), KURULUM_ADRESI);
  _gorunur($('onarAdim'), 'block');
}

function onar() {
  const btn = $('onarBtn');
  // The server installs the full package when it has a newer version, or the same one while the
  // installation is mixed; the core is renewed with it.
  if (!btn.disabled && !_isSuruyorsa('surumSatir') && _guncelleSimdi()) {
    btn.disabled = true;
    btn.textContent = KONTROL_ETIKETI;
    setTimeout(function () {
      btn.disabled = false;
      btn.textContent = ONAR_ETIKETI;
    }, DUGME_DONUS_MS);
  }
  _onarAdimlariGoster();
}

// The window may not open outside addresses, so the address is text to copy: the clipboard, else a
// selection for the lawyer to copy, else the address itself in the status line.
async function adresiKopyala() {
  const durum = $('onarKopyaDurum');
  try {
    if (!navigator.clipboard || typeof navigator.clipboard.writeText !== 'function') throw new Error('pano yok');
    await navigator.clipboard.writeText(KURULUM_ADRESI);
    _metin(durum, 'kopyalandı');
    return;
  } catch (e) { /* next way */ }
  try {
    const secim = window.getSelection();
    const aralik = document.createRange();
    aralik.selectNodeContents($('onarAdres'));
    secim.removeAllRanges();
    secim.addRange(aralik);
    if (String(secim) !== KURULUM_ADRESI) throw new Error('seçilemedi');
    _metin(durum, 'adres seçildi — Ctrl+C ile kopyalayın');
  } catch (e) {
    _metin(durum, KURULUM_ADRESI);
  }
}

/* ----- Attachment ----- */
sayfaKancasi('yukleme', function () {
  _bagla('guncelleBtn', 'click', guncelleDenetle);
  _bagla('kilitliGuncelleBtn', 'click', kilitliGuncelleDenetle);
  _bagla('pasifGuncelleBtn', 'click', pasifGuncelleDenetle);
  // Bound once here: the version line is redrawn every 3 s.
  _bagla('onarBtn', 'click', onar);
  _bagla('onarKopyaBtn', 'click', adresiKopyala);
  _guncellemeyiDinle();
});

sayfaKancasi('saglik', function () {
  return surumYaz();
});
