'use strict';
/* ===== The spine: core client, screens, refresh cycle, shared page state and the hooks ==========
   The feature files after this one attach through sayfaKancasi(); the spine names no feature. */

const VARSAYILAN_TABAN = 'http://127.0.0.1:8791';
// The only base addresses the page accepts: loopback with a bare port. The window's content security
// policy admits ports 8791 to 8799; anything else would be refused by the web view anyway.
const TABAN_DESENI = /^http:\/\/127\.0\.0\.1:[0-9]+$/;
// The maker's web service, filled in by the build from the same deployment value the shell's
// `tarayicida_ac` checks the panel address against.
const SERVIS_KOKU = '@LUNVAR_SERVICE_ORIGIN@';
const PANEL_ADRESI = SERVIS_KOKU + 'avukat';

const YENILEME_MS = 3000;
const GET_SURE_MS = 4000;
const POST_SURE_MS = 30000;
const KART_SURE_MS = 120000;
// Card endpoints wait for a PIN pad, a helper process or Adalet E-imza: two minutes.
const KART_UCU = /^\/eimza5975\/(unlock|kasa-kur|kasa-bagla|giris-imza|escrow-kurtar)/;
const ZAMAN_ASIMI_METNI = 'Çekirdek yanıt vermiyor (başlatılıyor olabilir)';
// A request that never reached the core: the browser's own text would be English and say nothing useful.
const ULASILAMADI_METNI = 'Güvenlik çekirdeğine ulaşılamadı.';
// Requests that carry the card PIN: the card endpoints, the export and the deletion.
const PIN_UCU = /^\/(eimza5975\/(unlock|kasa-kur|kasa-bagla|giris-imza|escrow-kurtar)|kasa\/(tam-yedek|sil)(\?|$))/;
const GECERSIZ_YANIT_METNI = 'Çekirdek geçersiz yanıt verdi';
// A request that carried a secret and got no answer that proves its outcome: a reset after the core read
// it, a time-out, or a 2xx answer without its proof field. The PIN may have reached the card.
const SONUC_BILINMIYOR_METNI = 'İşlemin sonucu bilinmiyor: çekirdekten sonucu gösteren bir yanıt gelmedi; kasanın durumu ' +
  'yeniden okunuyor.';
const PIN_ULASMIS_OLABILIR = ' PIN karta ulaşmış olabilir: tekrar denemeden önce durumun yenilenmesini bekleyin.';

// At the 3-second pace: quiet for about 30 s, alarming only after about 3 minutes (the first start
// after an update can take two minutes before the core listens).
const HAZIRLANIYOR_ESIGI = 10;
const BASLATILAMADI_ESIGI = 60;
const EKRANLAR = ['setup', 'unlock', 'opened', 'passiveWarn'];

let BASE = VARSAYILAN_TABAN;
let _tabanSozu = null;
let PAIR = '';

/* Page state that several features read lives here and nowhere else. */
window.__mrvSonHealth = null;    // the last successful health answer
window.__mrvSaglikHata = 0;      // consecutive failed health probes
window._pencerePasif = false;    // unlocked in a non-local web mode
window._geriYukleGoster = false; // the lawyer opened the lost-card block
const VARSAYILAN_PROFIL = 'varsayilan';
window._aktifProfil = VARSAYILAN_PROFIL; // the vault this window shows
// Counts the vaults this window has shown: every switch advances it, and an answer that waited across a
// switch (its number changed) is dropped, so nothing meant for one vault lands on another.
let _kasaNo = 0;
function _ayniKasa(no) { return no === _kasaNo; }
window._gecisSuruyor = false;   // a switch to another vault is on its way: no card work meanwhile
const GECIS_SURUYOR_METNI = 'Kasa geçişi sürüyor; bitince tekrar deneyin.';
// Export, restore and deletion: while one runs, no lock, no update check and no switch (an update restarts
// the core, a lock or a switch pulls the vault from under the work). '' when idle, else what runs.
window._suranIs = '';
window._sonKartKasasi = null;    // the last card-to-vault answer
window._kartIslemi = false;      // a card request (PIN on its way) is in flight: one at a time
const KART_ISLEMI_SURUYOR_METNI = 'Kart işlemi sürüyor; bitince tekrar deneyin.';
/* Why card work cannot start now ('' when it can): one card request at a time, none during a switch. */
function _kartIsiEngeli() {
  if (window._kartIslemi) return KART_ISLEMI_SURUYOR_METNI;
  if (window._gecisSuruyor) return GECIS_SURUYOR_METNI;
  return '';
}
window._zorlaSecim = '';         // the card chosen by "Bu kart benim — yine de dene"
window._eimzaGerekli = false;    // the vault needs the e-signature path (e-mail + SMS block)
window._eimzaGerekliKaynak = ''; // who set it: '' (the core said so) or 'kurtarma' (the evaluation)

/* ----- Hooks ----- */
// saglik(h): after each successful health answer, once the screen is chosen;
// ekran(yeni, onceki): after the shown screen changed (also after a vault switch forgot it);
// profil(ad): after the window switched to another vault;
// kart(): the inserted card changed (another card, or none);
// yukleme(): once at load, before the first refresh cycle (bind handlers here).
const _kancalar = { saglik: [], ekran: [], profil: [], kart: [], yukleme: [] };
function sayfaKancasi(ad, f) {
  if (!Object.prototype.hasOwnProperty.call(_kancalar, ad)) throw new Error('no such hook: ' + ad);
  _kancalar[ad].push(f);
}
function _kancalariCalistir(ad, a, b) {
  for (const f of _kancalar[ad]) _kanca(function () { return f(a, b); });
}

function $(id) { return document.getElementById(id); }

/* Idempotent writes: the 3-second poll must cause no DOM mutation when nothing changed, so that it
   never flickers and never closes what the lawyer opened. */
function _gorunur(el, deger) {
  if (!el || el.style.display === deger) return;
  el.style.display = deger;
  if (deger !== 'none') return;
  // Whatever hides a secret field empties it: no PIN waits in a block the lawyer cannot see.
  _gizliBosalt(el);
  // Focus on what was just hidden goes to the screen's place for it, never to nothing.
  if (el.contains(document.activeElement) || (_kayipOdak && el.contains(_kayipOdak))) _odakKaybolduysa(goster._son);
}
function _metin(el, t) {
  if (el && el.textContent !== t) el.textContent = t;
}
function _etkin(el, acik) {
  if (el && el.disabled === acik) el.disabled = !acik;
}
function _sinifAdi(el, ad) {
  if (el && el.className !== ad) el.className = ad;
}
function _sinifVar(el, ad, olsun) {
  if (el && el.classList.contains(ad) !== olsun) el.classList.toggle(ad, olsun);
}
function _ekranda(id) {
  return goster._son === id;
}

/* Runs a hook of another part of the page: its failure must not stop the caller. */
function _kanca(f) {
  try {
    const r = f();
    if (r && typeof r.then === 'function') r.then(null, function () {});
    return r;
  } catch (e) {
    return undefined;
  }
}

/* The shell bridge, looked up afresh at each use (it may appear late or not at all). */
function _kabukCagri() {
  const k = window.__KABUK__;
  if (!k) return null;
  let f = null;
  let sahip = null;
  if (k.core && typeof k.core.invoke === 'function') { f = k.core.invoke; sahip = k.core; }
  else if (typeof k.invoke === 'function') { f = k.invoke; sahip = k; }
  if (!f) return null;
  return function (komut, args) {
    return new Promise(function (coz, reddet) {
      try {
        Promise.resolve(args === undefined ? f.call(sahip, komut) : f.call(sahip, komut, args)).then(coz, reddet);
      } catch (e) {
        reddet(e);
      }
    });
  };
}

/* ----- Base address ----- */
function _tabanHazir() {
  if (!_tabanSozu) _tabanSozu = _tabanCoz();
  return _tabanSozu;
}
async function _tabanCoz() {
  const cagir = _kabukCagri();
  if (!cagir) {
    try {
      const q = new URLSearchParams(location.search).get('taban');
      if (q !== null && TABAN_DESENI.test(q)) BASE = q;
    } catch (e) { /* default stays */ }
    return;
  }
  try {
    const t = await cagir('agent_taban');
    if (typeof t === 'string' && TABAN_DESENI.test(t)) BASE = t;
  } catch (e) { /* default stays */ }
}

/* ----- Request helper ----- */
function _dizeMi(x) { return typeof x === 'string' && x !== ''; }

async function j(path, opts) {
  opts = opts || {};
  const yontem = opts.method || 'GET';
  const basliklar = { 'Content-Type': 'application/json' };
  if (PAIR) basliklar['X-MRV-Pair'] = PAIR;
  let sure = opts.timeoutMs;
  if (!(typeof sure === 'number' && sure > 0)) {
    if (KART_UCU.test(path)) sure = KART_SURE_MS;
    else if (String(yontem).toUpperCase() === 'POST') sure = POST_SURE_MS;
    else sure = GET_SURE_MS;
  }
  const iptal = new AbortController();
  const zaman = setTimeout(function () { iptal.abort(); }, sure);
  let r;
  try {
    r = await fetch(BASE + path, {
      method: yontem,
      headers: basliklar,
      body: opts.body,
      signal: iptal.signal,
      cache: 'no-store',
    });
  } catch (e) {
    clearTimeout(zaman);
    if (PIN_UCU.test(path)) throw _sonucBilinmiyor(path);
    if (iptal.signal.aborted) throw new Error(ZAMAN_ASIMI_METNI);
    throw _ulasilamadi();
  }
  // The time-out runs on through the body: a core that sends its head and stalls is given up too.
  let govde;
  try {
    govde = await r.text();
  } catch (e) {
    clearTimeout(zaman);
    if (iptal.signal.aborted) throw PIN_UCU.test(path) ? _sonucBilinmiyor(path) : new Error(ZAMAN_ASIMI_METNI);
    govde = '';
  }
  clearTimeout(zaman);
  let veri = {};
  let nesne = false;
  try {
    veri = govde ? JSON.parse(govde) : {};
    nesne = !!govde && veri !== null && typeof veri === 'object' && !Array.isArray(veri);
  } catch (e) {
    veri = {};
  }
  if (veri === null || veri === undefined) veri = {};
  if (opts.nesne && !nesne && r.status >= 200 && r.status <= 299) {
    const hata = new Error(GECERSIZ_YANIT_METNI);
    hata.durum = r.status;
    throw hata;
  }
  if (r.status < 200 || r.status > 299) {
    const d = veri.detail;
    const nesne = d !== null && typeof d === 'object' && !Array.isArray(d);
    let m;
    if (_dizeMi(d)) m = d;
    else if (nesne && _dizeMi(d.mesaj)) m = d.mesaj;
    else if (nesne && _dizeMi(d.message)) m = d.message;
    else m = 'HTTP ' + r.status;
    const hata = new Error(m);
    if (nesne) {
      hata.kod = d.kod;
      hata.veri = d;
    }
    hata.durum = r.status;
    throw hata;
  }
  // A success proves itself by one field of its answer; a page of text, HTML or {} proves nothing.
  if (typeof opts.kanit === 'function' && !opts.kanit(veri)) throw _sonucBilinmiyor(path, r.status);
  return veri;
}

/* The answer of the core to an action: `{ok: true}` is its proof of success. */
function okKaniti(v) { return v.ok === true; }

/* The error of a request whose outcome is unknown; the callers refresh the state. */
function _sonucBilinmiyor(path, durum) {
  const hata = new Error(SONUC_BILINMIYOR_METNI + (PIN_UCU.test(path) ? PIN_ULASMIS_OLABILIR : ''));
  hata.bilinmiyor = true;
  if (durum !== undefined) hata.durum = durum;
  return hata;
}

/* The error of a request the core never answered (refused, reset, no network). A request that carried a
   PIN never comes here: a reset may have come after the core read it, so its outcome is unknown. */
function _ulasilamadi() {
  const hata = new Error(ULASILAMADI_METNI);
  hata.ulasilamadi = true;
  return hata;
}

/* ----- Secret fields ----- */
/* Every PIN and password field carries data-gizli. A secret lives in the page only while the lawyer is
   on its screen: all are emptied on every screen change and every vault switch, and each feature empties
   its own after the request that used it. Only a secret being typed (a shown, enabled field with text)
   holds back what would disturb the lawyer, such as following the inserted card. */
function _gizliAlanlar(kok) {
  return Array.prototype.slice.call((kok || document).querySelectorAll('input[data-gizli]'));
}
function _gizliBosalt(kok) {
  _gizliAlanlar(kok).forEach(function (el) { if (el.value) el.value = ''; });
}
function _gizliYaziliyor() {
  return _gizliAlanlar().some(function (el) {
    return !el.disabled && el.value !== '' && el.getClientRects().length > 0;
  });
}

/* ----- One request of a kind at a time ----- */
/* Wraps an async function so that at most one run is in flight. A call while one runs is folded into
   one more run right after it: a refresh-driven request never overlaps its predecessor (so an older
   answer cannot land after a newer one), and an event-driven call is never lost. */
function tekUcus(f) {
  let calisan = null;
  let tekrar = false;
  const sarmal = function () {
    if (calisan) { tekrar = true; return calisan; }
    calisan = (async function () {
      try {
        do {
          tekrar = false;
          await f();
        } while (tekrar);
      } finally {
        calisan = null;
      }
    })();
    return calisan;
  };
  sarmal.suruyor = function () { return calisan !== null; };
  return sarmal;
}

/* ----- Screens and tabs ----- */
/* One visibility rule. A screen is shown by goster. Inside the open screen a card sits in a tab panel
   (data-panel), and sekmeSec shows or hides the panel, never the card: a feature shows or hides only its
   own card, so a tab can show no more than its screen and the feature allow. A card outside the screens
   names the screens it belongs to in data-ekranlar, or is shown by its own feature. */
function goster(id) {
  id = id || null;
  if (id === goster._son) return;
  const onceki = goster._son;
  for (const ekran of EKRANLAR) _gorunur($(ekran), ekran === id ? 'block' : 'none');
  _gorunur($('sekmeler'), id === 'opened' ? 'flex' : 'none');
  document.querySelectorAll('[data-ekranlar]').forEach(function (el) {
    _gorunur(el, id && el.getAttribute('data-ekranlar').split(' ').indexOf(id) >= 0 ? 'block' : 'none');
  });
  // A lawyer who locks and reopens lands on the everyday tab; while open, the poll never changes it.
  if (id === 'opened') sekmeSec('kasa');
  goster._son = id;
  // A control of the last screen has no claim on the new one.
  _kayipOdak = null;
  _odakKaybolduysa(id);
  if (id) goster._ilkCizildi = true;
  // Hand-opened blocks collapse on every screen change, and no secret outlives its screen.
  window._geriYukleGoster = false;
  _gizliBosalt();
  _kancalariCalistir('ekran', id, onceki);
}
goster._son = undefined;
goster._ilkCizildi = false;

/* Focus left on a control that a screen change hid, or on nothing, goes to the new screen's place for it,
   so a keyboard or screen-reader user is never stranded on nothing. A screen that names its places
   (data-odak, in order) gets the first one shown and usable, and never any other control: the lock screen
   names its PIN field, its password field and, while neither can be used, its guidance line, so that no
   Enter lands on "Kartımı kaybettim". On the open screen it is the chosen tab, so that a second Enter after
   unlocking presses nothing; elsewhere the first usable control. Focus on a usable control stays. */
const ODAKLANABILIR = 'input:not([type="hidden"]):not([disabled]), select:not([disabled]), button:not([disabled]), a[href], summary';
function _kullanilabilir(el) {
  return !!el && el !== document.body && !el.disabled && el.getClientRects().length > 0;
}
function _odakYeri(ekran, id) {
  const adlar = ekran.getAttribute('data-odak');
  if (adlar) return adlar.split(' ').map($).find(_kullanilabilir) || null;
  const sekme = id === 'opened' ? document.querySelector('[data-sekme].on') : null;
  if (sekme) return sekme;
  return Array.prototype.find.call(ekran.querySelectorAll(ODAKLANABILIR), _kullanilabilir) || null;
}
function _odakKaybolduysa(id) {
  if (_kullanilabilir(document.activeElement)) return;
  // The control the page took the focus from is usable again (a request ended): the focus goes back.
  if (_kayipOdak && _kullanilabilir(_kayipOdak)) { _kayipOdak.focus(); return; }
  const ekran = id ? $(id) : null;
  const yer = ekran ? _odakYeri(ekran, id) : null;
  if (yer) yer.focus();
}

/* A focused control that the page disables or hides loses the focus to the document's body, at the next
   rendering and so often after the hook that hid it has looked. That control is kept until the focus
   lands anywhere again; focus the lawyer moved away (a click on empty space, another window) is left
   alone. */
let _kayipOdak = null;
function _odakIzle() {
  document.addEventListener('focusout', function (o) {
    const el = o.target;
    if (o.relatedTarget || !el || el === document.body || _kullanilabilir(el)) return;
    _kayipOdak = el;
  }, true);
  document.addEventListener('focusin', function () { _kayipOdak = null; }, true);
}
/* After work that may have disabled or hidden the focused control: the focus gets a place. A control
   that is only disabled while a request runs keeps its claim and gets the focus back once usable; one that
   stays disabled after the work that disabled it (`bitti`), or one of the screen's own places (the PIN
   field), hands it on to the screen's place at once. */
function _odakOnar(bitti) {
  const a = document.activeElement;
  const alinan = a && a !== document.body ? a : _kayipOdak;
  if (!alinan || (alinan === a && _kullanilabilir(a))) return;
  if (_kullanilabilir(alinan)) { alinan.focus(); return; }
  const ekran = goster._son ? $(goster._son) : null;
  const yerMi = !!ekran && (ekran.getAttribute('data-odak') || '').split(' ').indexOf(alinan.id) >= 0;
  if (alinan.getClientRects().length > 0 && !yerMi && !bitti) return;
  _odakKaybolduysa(goster._son);
}

function sekmeSec(ad) {
  document.querySelectorAll('[data-sekme]').forEach(function (t) {
    const secili = t.getAttribute('data-sekme') === ad;
    _sinifVar(t, 'on', secili);
    if (t.getAttribute('aria-pressed') !== String(secili)) t.setAttribute('aria-pressed', String(secili));
  });
  document.querySelectorAll('[data-panel]').forEach(function (p) {
    _gorunur(p, p.getAttribute('data-panel') === ad ? 'block' : 'none');
  });
}

/* ----- Refresh cycle ----- */
function _pasifModAdi(mod) {
  return mod === 'bulut_sifreli' ? 'Şifreli Bulut Kasa' : 'Standart mod';
}

/* Cycles overlap (the probe's time-out is longer than the period), so each probe carries a sequence
   number and an answer older than the one last applied is dropped, success or failure. */
async function refresh() {
  await _tabanHazir();
  const sira = ++refresh._sira;
  let h;
  try {
    // Anything but a JSON object is a broken core, never "no vault".
    h = await j('/health', { timeoutMs: GET_SURE_MS, nesne: true });
  } catch (e) {
    if (sira < refresh._uygulanan) return;
    refresh._uygulanan = sira;
    _saglikHatasi();
    return;
  }
  if (sira < refresh._uygulanan) return;
  // Without its two booleans the answer cannot choose a screen: a broken core, never "no vault".
  if (typeof h.configured !== 'boolean' || typeof h.unlocked !== 'boolean') {
    refresh._uygulanan = sira;
    _saglikHatasi();
    return;
  }
  refresh._uygulanan = sira;
  // The core serves another vault than the one this window shows (a switch it applied after the page gave
  // up waiting, or one made elsewhere): the same path as a switch made here.
  const profil = _dizeMi(h.profil) ? h.profil : VARSAYILAN_PROFIL;
  if (profil !== window._aktifProfil) _profilDegisti(profil);
  const yerel = !h.web_mode || h.web_mode === 'yerel';
  window._pencerePasif = !!(h.configured && h.unlocked && !yerel);
  window.__mrvSonHealth = h;
  PAIR = typeof h.pair_token === 'string' ? h.pair_token : '';

  _sinifAdi($('dot'), h.unlocked ? 'dot on' : 'dot off');
  let durum;
  if (!h.configured) durum = 'Kasa kurulmadı';
  else if (!h.unlocked) durum = 'Kasa kilitli';
  else if (!yerel) durum = 'Lunvar pasif';
  else durum = 'Kasa açık';
  _metin($('stat'), durum);

  if (!h.configured) {
    goster('setup');
  } else if (!h.unlocked) {
    // A locked vault shows the unlock screen whatever the web mode, so a cloud-mode vault can be opened.
    goster('unlock');
  } else if (!yerel) {
    _metin($('passiveModeTxt'), _pasifModAdi(h.web_mode));
    goster('passiveWarn');
  } else {
    goster('opened');
  }
  window.__mrvSaglikHata = 0;
  const kutu = $('cekirdekUyari');
  if (kutu) _gorunur(kutu, 'none');
  _kancalariCalistir('saglik', h);
  _odakOnar();
}

refresh._sira = 0;
refresh._uygulanan = 0;

function _saglikHatasi() {
  const n = (window.__mrvSaglikHata || 0) + 1;
  window.__mrvSaglikHata = n;
  _sinifAdi($('dot'), 'dot off');
  let t = 'Uygulama başlatılıyor…';
  if (n > BASLATILAMADI_ESIGI) t = 'Güvenlik çekirdeği başlatılamadı';
  else if (n > HAZIRLANIYOR_ESIGI) t = 'Güvenlik çekirdeği hazırlanıyor…';
  _metin($('stat'), t);
  if (n === HAZIRLANIYOR_ESIGI + 1) _kanca(function () { return cekirdekTaniGoster(false); });
  if (n === BASLATILAMADI_ESIGI + 1) _kanca(function () { return cekirdekTaniGoster(true); });
  // A screen drawn once stays while probes fail; only the status line changes.
  if (!goster._ilkCizildi) goster(null);
}

/* ----- Diagnosis box ----- */
function _genelTaniMetni() {
  return 'Güvenlik çekirdeği (' + BASE + ') 3 dakikadır yanıt vermiyor. Bu profilin çekirdeği başlatılamamış ' +
    'olabilir ya da portunu başka bir uygulama kullanıyor olabilir. Uygulamayı tamamen kapatıp yeniden açın; ' +
    'sorun sürerse bilgisayarı yeniden başlatın.';
}

async function cekirdekTaniGoster(genel) {
  let not = '';
  let yol = '';
  let satirlar = [];
  const cagir = _kabukCagri();
  if (cagir) {
    try {
      const t = await cagir('cekirdek_tani');
      if (t && typeof t === 'object') {
        if (_dizeMi(t.not)) not = t.not;
        if (_dizeMi(t.gunluk_yolu)) yol = t.gunluk_yolu;
        if (Array.isArray(t.gunluk)) satirlar = t.gunluk.map(String);
      }
    } catch (e) { /* all empty */ }
  }
  if (!not && !genel) return;
  // The core may have answered while the shell was asked: a healthy core gets no alarm.
  if (!window.__mrvSaglikHata) return;
  let kutu = $('cekirdekUyari');
  if (!kutu) {
    kutu = document.createElement('div');
    kutu.id = 'cekirdekUyari';
    kutu.setAttribute('role', 'alert');
    const durumKart = document.querySelector('.card');
    durumKart.parentNode.insertBefore(kutu, durumKart);
  }
  kutu.textContent = not || _genelTaniMetni();
  if (yol) {
    const y = document.createElement('div');
    y.className = 'tani-yol';
    y.textContent = 'Teknik günlük: ' + yol;
    kutu.appendChild(y);
  }
  if (satirlar.length) {
    const ayr = document.createElement('details');
    const baslik = document.createElement('summary');
    baslik.textContent = 'Son günlük satırları';
    const pre = document.createElement('pre');
    pre.textContent = satirlar.join('\n');
    ayr.appendChild(baslik);
    ayr.appendChild(pre);
    kutu.appendChild(ayr);
  }
  _gorunur(kutu, 'block');
}

/* ----- Web panel ----- */
function paneliAc(q) {
  const adres = PANEL_ADRESI + (q ? '?' + q : '');
  const cagir = _kabukCagri();
  if (cagir) {
    cagir('tarayicida_ac', { adres: adres }).then(null, function () {});
    return;
  }
  try { window.open(adres, '_blank', 'noopener'); } catch (e) { /* nothing else to try */ }
}

/* ----- Window reveal ----- */
function _hazirBildir() {
  let gonderildi = false;
  function gonder() {
    if (gonderildi) return;
    gonderildi = true;
    const cagir = _kabukCagri();
    if (cagir) cagir('hazir').then(null, function () {});
  }
  // Two frames: the first frame with content is painted before the shell shows the window.
  requestAnimationFrame(function () { requestAnimationFrame(gonder); });
  // The shell creates the window hidden, and the web view gives a hidden page no animation frames
  // until the window is shown: the frames would wait for the shell's safety net. The document is laid
  // out by now, so a timer stands in for them.
  if (document.visibilityState === 'hidden') setTimeout(gonder, 0);
}


/* ----- Vault switch ----- */
/* The window now shows another vault: forget the screen, so that the next cycle redraws it and the
   open-screen checks run for the new vault, and let every feature drop what belonged to the old one. */
function _profilDegisti(ad) {
  window._aktifProfil = ad;
  _kasaNo++;
  // A health probe sent before the switch speaks of the old vault: its answer is dropped.
  refresh._uygulanan = refresh._sira + 1;
  window._zorlaSecim = '';
  window._eimzaGerekli = false;
  window._eimzaGerekliKaynak = '';
  goster._son = undefined;
  _gizliBosalt();
  _kancalariCalistir('profil', ad);
}

/* ----- Start ----- */
function _bagla(id, olay, f) {
  const el = $(id);
  if (el) el.addEventListener(olay, f);
}
function _enterIle(id, f) {
  _bagla(id, 'keydown', function (o) {
    if (o.key === 'Enter') { o.preventDefault(); f(); }
  });
}

/* Escape closes what the lawyer opened, innermost first: each feature attaches a closer that returns true
   when it closed something. An open section closes last, giving the focus back to its summary. */
const _kapaticilar = [];
function escapeIleKapat(f) { _kapaticilar.push(f); }
function _escape(o) {
  if (o.key !== 'Escape' || o.defaultPrevented) return;
  for (const f of _kapaticilar) {
    if (_kanca(f) === true) { o.preventDefault(); return; }
  }
  const bolum = document.activeElement && document.activeElement.closest ? document.activeElement.closest('details[open]') : null;
  if (bolum) {
    bolum.open = false;
    const baslik = bolum.querySelector('summary');
    if (baslik) baslik.focus();
    o.preventDefault();
  }
}

/* Called by the last file of the page, once every feature has attached. */
function sayfayiBaslat() {
  document.querySelectorAll('[data-sekme]').forEach(function (t) {
    t.addEventListener('click', function () { sekmeSec(t.getAttribute('data-sekme')); });
  });
  document.addEventListener('keydown', _escape);
  _odakIzle();
  // A closed section hides its secret fields: they are emptied like any other hidden one.
  document.addEventListener('toggle', function (o) {
    if (o.target && o.target.tagName === 'DETAILS' && !o.target.open) _gizliBosalt(o.target);
  }, true);
  _kancalariCalistir('yukleme');
  refresh();
  setInterval(refresh, YENILEME_MS);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') refresh();
  });
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', _hazirBildir, { once: true });
  else _hazirBildir();
}
