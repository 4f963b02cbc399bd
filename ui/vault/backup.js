'use strict';
/* ===== Backup, restore and deletion ========================================================== */
/* Export (open vault, "Yedek" tab), restore (set-up screen, and the lock screen once the lawyer opened
   "Kartımı kaybettim") and the guarded deletion. Export and deletion sit in collapsed sections, so a field
   that asks for the card PIN is not open every day. */

const TAM_YEDEK_SURE_MS = 1200000; // the core writes every document into the file: up to 20 minutes
const SILME_SURE_MS = 120000;
const GERI_YUKLE_KART_ARALIGI_MS = 800;
const GEC_BAGLAMA_MS = 1500;
const SURE_ARALIGI_MS = 1000;
// What runs, told to whoever must wait for it (lock, update check, switch, another work).
const YEDEK_SURUYOR_METNI = 'Yedek alınıyor; bitmesini bekleyin.';
const GERI_YUKLEME_SURUYOR_METNI = 'Yedek geri yükleniyor; bitmesini bekleyin.';
const SILME_SURUYOR_METNI = 'Kasa siliniyor; bitmesini bekleyin.';
const SILME_DOGRULANAMADI_METNI = 'Çekirdek kasanın silindiğini bildirdi, ama kasa hâlâ açık görünüyor: silme doğrulanamadı.';
// A written backup is known only by its path: anything else is no backup.
const YOLSUZ_YEDEK_METNI = 'Yedek yazılamadı — çekirdek yazılan dosyanın yerini bildirmedi.';
const BAYT_MB = 1048576;
const GY_PIN_DESENI = /^[0-9]{4,8}$/;
const SILME_SOZCUKLERI = ['SİL', 'SIL'];
const GY_ETIKETLERI = { pin: "Kart PIN'i", sifre: 'Kasa şifresi' };
const GY_YENIDEN_SORUSU = "Bu bilgisayarda kurulu bir kasa var. Yedek onun YERİNE geçecek (mevcut kasa 'eski-…' " +
  'klasörüne taşınır, silinmez). Devam?';

// The backup decision belongs to one vault and one opening of it: a backup of another vault, or of an
// earlier opening, never lets this one be deleted as backed up.
let _acilis = 0;             // counts the openings of a vault in this window
let _yedekAlinanAcilis = -1; // the opening in which an export wrote its file
let _kasaSilSuruyor = false;
let _geriYukleSuruyor = false;

/* A result line: its text pieces (strings, or {b: text} for bold) and its colour class. Built from text
   nodes, so a path or a message from the core is never read as markup. */
function _sonucYaz(el, parcalar, renk) {
  if (!el) return;
  el.className = 'sonuc' + (renk ? ' ' + renk : '');
  el.textContent = '';
  for (const p of parcalar) {
    if (typeof p === 'string') {
      el.appendChild(document.createTextNode(p));
    } else {
      const b = document.createElement('b');
      b.textContent = p.b;
      el.appendChild(b);
    }
  }
}

/* The time long work has been running, in a line of its own under the result line: the core tells no
   progress, but the lawyer sees that the work goes on. The line is no live region, so the tick is not read
   out every second; the result line says once what runs. Returns the function that ends it. */
function _sureSayaci(el) {
  const baslangic = Date.now();
  const zaman = setInterval(function () {
    const sn = Math.floor((Date.now() - baslangic) / 1000);
    const dk = Math.floor(sn / 60);
    _metin(el, 'Geçen süre: ' + (dk ? dk + ' dk ' + String(sn % 60).padStart(2, '0') + ' sn' : sn + ' sn'));
    _gorunur(el, 'block');
  }, SURE_ARALIGI_MS);
  return function () {
    clearInterval(zaman);
    _gorunur(el, 'none');
    _metin(el, '');
  };
}

function _yedekAlindiMi() {
  return _yedekAlinanAcilis === _acilis;
}

/* ----- Export ----- */
function _yedekSonucu(r) {
  const yol = { b: String(r.yol) };
  if (r && _dizeMi(r.eimza_neden)) {
    return [['Uyarı: Yedek yazıldı (', yol, ') ama e-imzanıza bağlanamadı: ' + r.eimza_neden], 'renk-uyari'];
  }
  if (r && r.eimza_gerekli) {
    return [['Uyarı: Yedek yazıldı (', yol, ') ama ', { b: 'e-imzanıza BAĞLANMADI' },
      ': kartınızı takıp PIN\'inizi girerek yeniden dışa aktarın; aksi hâlde yedek yeni bilgisayarda kartınızla açılmaz.'],
    'renk-uyari'];
  }
  const boyut = r && typeof r.boyut === 'number' && isFinite(r.boyut) ? String(Math.round(r.boyut / BAYT_MB)) : '?';
  const belge = r && r.belge !== undefined && r.belge !== null ? String(r.belge) : '?';
  const parcalar = ['Yedek yazıldı: ', yol, ' (' + boyut + ' MB, ' + belge + ' belge)'];
  if (r && r.eimza_bagli) parcalar.push(' — ', { b: 'e-imzanıza bağlı' }, ': yeni bilgisayarda kartınız + PIN ile açılır.');
  else parcalar.push(' — e-imzanıza bağlı değil: yeni bilgisayarda yalnız kasa şifresiyle açılır.');
  return [parcalar, 'renk-ok'];
}

/* A backup counts for the deletion rule only when the answer proves that the file opens on a new computer
   the way this vault does: bound to the card, or the core saying the vault needs no card binding. A file
   the page itself calls "kartınızla açılmaz" is no backup of a card-bound vault. */
function _yedekGecerliMi(r) {
  if (r.eimza_bagli === true) return true;
  return r.eimza_gerekli === false && !_dizeMi(r.eimza_neden);
}

/* Long work (export, restore, deletion): one at a time; while it runs, no lock, no update check and no
   switch. Returns false (and says why) when another work or a card request is in the way. */
function _isBaslat(ad, kartla, hataYaz) {
  const engel = window._suranIs || (kartla ? _kartIsiEngeli() : window._gecisSuruyor ? GECIS_SURUYOR_METNI : '');
  if (engel) { hataYaz(engel); return false; }
  window._suranIs = ad;
  if (kartla) window._kartIslemi = true;
  return true;
}
function _isBitir(kartla) {
  window._suranIs = '';
  if (kartla) window._kartIslemi = false;
}

// With a PIN the export is a card operation: one at a time, and no card scan beside it.
async function tamYedekAl() {
  const btn = $('tamYedekBtn');
  const pin = $('tamYedekPin');
  const sonuc = $('tamYedekSonuc');
  if (!btn || btn.disabled) return;
  const kartla = pin.value !== '';
  if (!_isBaslat(YEDEK_SURUYOR_METNI, kartla, function (m) { _sonucYaz(sonuc, ['Hata: ' + m], 'renk-risk'); })) return;
  const acilis = _acilis;
  const no = _kasaNo;
  btn.disabled = true;
  _sonucYaz(sonuc, ['Yedek hazırlanıyor… (belge sayısına göre sürebilir)'], '');
  const sureBitir = _sureSayaci($('tamYedekSure'));
  try {
    const r = await j('/kasa/tam-yedek', {
      method: 'POST', body: JSON.stringify({ pin: pin.value, profil: window._aktifProfil }), timeoutMs: TAM_YEDEK_SURE_MS, nesne: true,
    });
    if (!_dizeMi(r.yol)) throw new Error(YOLSUZ_YEDEK_METNI);
    // The answer of an earlier opening or of another vault is no news for this one.
    if (acilis !== _acilis || !_ayniKasa(no)) return;
    if (_yedekGecerliMi(r)) _yedekAlinanAcilis = acilis;
    const [parcalar, renk] = _yedekSonucu(r);
    _sonucYaz(sonuc, parcalar, renk);
  } catch (e) {
    if (acilis !== _acilis || !_ayniKasa(no)) return;
    _sonucYaz(sonuc, ['Hata: ' + (e && e.message ? e.message : String(e))], 'renk-risk');
  } finally {
    sureBitir();
    _isBitir(kartla);
    pin.value = '';
    btn.disabled = false;
    kasaSilKuraliDenetle();
    _odakOnar(true);
  }
}

/* ----- Restore ----- */

// Shown off the open screen: always on the set-up screen (the only way back on a new computer), on the lock
// screen only once the lawyer opened the lost-card block. Hidden, it closes its form too.
function _geriYukleKartTazele() {
  const goster = !_ekranda('opened') && (_ekranda('setup') || (_ekranda('unlock') && window._geriYukleGoster === true));
  _gorunur($('geriYukleKart'), goster ? 'block' : 'none');
  if (!goster) _gorunur($('geriYukleBlok'), 'none');
}

function _geriYukleFormuDegistir() {
  const blok = $('geriYukleBlok');
  _gorunur(blok, blok.style.display === 'none' ? 'block' : 'none');
}

function _gyYontemi() {
  const v = $('gyYontem').value;
  return Object.prototype.hasOwnProperty.call(GY_ETIKETLERI, v) ? v : 'pin';
}

function _gyYontemDegisti() {
  _metin($('gySifreEtiket'), GY_ETIKETLERI[_gyYontemi()]);
  $('gySifre').value = '';
}

// Header values are Latin-1: a password with "ş", "ğ", "ı" or "İ" travels as the Base64 of its UTF-8 bytes.
function _base64Utf8(metin) {
  const baytlar = new TextEncoder().encode(metin);
  let ikili = '';
  for (let i = 0; i < baytlar.length; i++) ikili += String.fromCharCode(baytlar[i]);
  return btoa(ikili);
}

// The request helper's rule for an error answer's message.
function _hataDetayMetni(veri, durum) {
  const d = veri && typeof veri === 'object' ? veri.detail : undefined;
  const nesne = d !== null && typeof d === 'object' && !Array.isArray(d);
  if (_dizeMi(d)) return d;
  if (nesne && _dizeMi(d.mesaj)) return d.mesaj;
  if (nesne && _dizeMi(d.message)) return d.message;
  return 'HTTP ' + durum;
}

async function geriYukle() {
  const err = $('gyErr');
  const sonuc = $('gySonuc');
  const btn = $('gyBtn');
  if (_geriYukleSuruyor) return;
  _metin(err, '');
  _metin(sonuc, '');
  _geriYuklemeSonucuYaz('');
  const yontem = _gyYontemi();
  const girdi = $('gyDosya');
  const dosya = girdi.files && girdi.files.length ? girdi.files[0] : null;
  const sifre = $('gySifre').value;
  if (!dosya) { _metin(err, 'Önce .mrvkasa dosyasını seçin.'); return; }
  if (sifre === '') { _metin(err, $('gySifreEtiket').textContent + ' gerekli.'); return; }
  // The method is the lawyer's choice, never guessed: a numeric vault password looks like a PIN.
  if (yontem === 'pin' && !GY_PIN_DESENI.test(sifre.trim())) {
    _metin(err, "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin.");
    return;
  }
  if (dosya.size === 0) { _metin(err, 'Seçilen dosya boş; diğer bilgisayarda aldığınız .mrvkasa dosyasını seçin.'); return; }
  const kartla = yontem === 'pin';

  _geriYukleSuruyor = true;
  _etkin(btn, false);
  let iptal = null;
  let zaman = null;
  let basladi = false;
  let sureBitir = null;
  try {
    let yeniden = '';
    let h = null;
    try { h = await j('/health', { timeoutMs: GET_SURE_MS }); } catch (e) { h = null; }
    if (h && typeof h === 'object' && h.configured) {
      // The lawyer must know whose vault is set aside.
      const sahip = _aktifKasaSahibi();
      const soru = sahip ? GY_YENIDEN_SORUSU.replace('kurulu bir kasa var.', 'kurulu bir kasa var (' + sahip + ').') : GY_YENIDEN_SORUSU;
      if (!window.confirm(soru)) return;
      yeniden = '1';
    }
    if (!_isBaslat(GERI_YUKLEME_SURUYOR_METNI, kartla, function (m) { _metin(err, m); })) return;
    basladi = true;
    _metin(sonuc, 'Yedek doğrulanıyor ve açılıyor…');
    sureBitir = _sureSayaci($('gySure'));
    const basliklar = { 'Content-Type': 'application/octet-stream', 'X-MRV-Yontem': yontem };
    if (PAIR) basliklar['X-MRV-Pair'] = PAIR;
    if (yontem === 'pin') basliklar['X-MRV-Pin'] = sifre.trim();
    else basliklar['X-MRV-Sifre-B64'] = _base64Utf8(sifre);
    // The secret has left the field for good: the request below uses it, whatever its outcome.
    $('gySifre').value = '';
    // A backup as large as an export may take as long to verify: the export's time, through the answer's
    // body. A core that takes the file and never answers must still not hold the form for ever.
    iptal = new AbortController();
    zaman = setTimeout(function () { iptal.abort(); }, TAM_YEDEK_SURE_MS);
    // The vault this restore was meant for: a core that serves another one by now refuses it.
    const sorgu = '?yeniden=' + yeniden + '&profil=' + encodeURIComponent(window._aktifProfil);
    // The outcome of an upload that lost its answer is unknown: the vault may have been replaced already,
    // so the lawyer is told so and the state is read again, never invited to send it once more.
    // The same file is not offered for a second press either: with the vault already replaced, a second
    // upload would set aside the vault just restored.
    const bilinmiyor = function () {
      _metin(err, SONUC_BILINMIYOR_METNI + (kartla ? PIN_ULASMIS_OLABILIR : ''));
      _metin(sonuc, '');
      girdi.value = '';
      _kanca(refresh);
    };
    let r;
    try {
      // The file goes as it is: the browser streams it, it is never read into a string here.
      r = await fetch(BASE + '/kasa/tam-geri-yukle' + sorgu, {
        method: 'POST', headers: basliklar, body: dosya, cache: 'no-store', signal: iptal.signal,
      });
    } catch (e) {
      bilinmiyor();
      return;
    }
    let veri = {};
    try {
      const govde = await r.text();
      veri = govde ? JSON.parse(govde) : {};
    } catch (e) {
      if (iptal.signal.aborted) {
        bilinmiyor();
        return;
      }
      veri = {};
    }
    if (veri === null || typeof veri !== 'object' || Array.isArray(veri)) veri = {};
    if (r.status < 200 || r.status > 299) {
      _metin(err, _hataDetayMetni(veri, r.status));
      _metin(sonuc, '');
      return;
    }
    // A restore proves itself by its message; a page of text, HTML or {} is no proof.
    if (!_dizeMi(veri.mesaj)) {
      bilinmiyor();
      return;
    }
    const mesaj = veri.mesaj;
    const belge = veri.belge !== undefined && veri.belge !== null ? String(veri.belge) : '?';
    const satir = mesaj + ' (' + belge + ' belge, sürüm ' + (_dizeMi(veri.surum) ? veri.surum : '?') + ')';
    _metin(sonuc, satir);
    girdi.value = '';
    // The restored vault comes with the next screens (a core may restart first), which close this form:
    // the result stays in a line under the status card until the restored vault is opened.
    _geriYuklemeSonucuYaz(satir);
    await refresh();
    // Done: the form closes on the lock screen too, where no screen change closes it.
    _gorunur($('geriYukleBlok'), 'none');
  } finally {
    if (sureBitir) sureBitir();
    if (zaman) clearTimeout(zaman);
    if (basladi) _isBitir(kartla);
    _geriYukleSuruyor = false;
    _etkin(btn, true);
    _odakOnar(true);
  }
}

function _geriYuklemeSonucuYaz(t) {
  _metin($('geriYuklemeBilgi'), t);
}

/* ----- Deletion ----- */
function _kasaSilKurali() {
  const yazi = ($('kasaSilYazi').value || '').trim();
  const karar = _yedekAlindiMi() || $('kasaSilYedeksiz').checked;
  return SILME_SOZCUKLERI.indexOf(yazi) !== -1 && karar && $('kasaSilKanit').value.trim() !== '';
}

// No one-click destruction: the word, a decision about the backup and the card PIN, every time.
function kasaSilKuraliDenetle() {
  _etkin($('kasaSilBtn'), !_kasaSilSuruyor && _kasaSilKurali());
}

async function kasaSil() {
  const btn = $('kasaSilBtn');
  const sonuc = $('kasaSilSonuc');
  if (!btn || btn.disabled || _kasaSilSuruyor || !_kasaSilKurali()) return;
  // The PIN is the proof: a card operation, one at a time.
  if (!_isBaslat(SILME_SURUYOR_METNI, true, function (m) { _sonucYaz(sonuc, ['Kasa SİLİNMEDİ: ' + m], 'renk-risk'); })) return;
  _kasaSilSuruyor = true;
  btn.disabled = true;
  const no = _kasaNo;
  const yazi = $('kasaSilYazi');
  const kanit = $('kasaSilKanit');
  _sonucYaz(sonuc, ['Siliniyor…'], '');
  try {
    await j('/kasa/sil', {
      method: 'POST',
      body: JSON.stringify({
        onay_metni: yazi.value.trim(),
        yedek_karari: _yedekAlindiMi() ? 'alindi' : 'yedeksiz',
        pin: kanit.value.trim(),
        profil: window._aktifProfil,
      }),
      timeoutMs: SILME_SURE_MS,
      kanit: okKaniti,
    });
    _sonucYaz(sonuc, ['Lunvar silindi. Yeni hesabınızla kurulum yapabilirsiniz.'], 'renk-ok');
    yazi.value = '';
    // The decision was about the vault just deleted.
    $('kasaSilYedeksiz').checked = false;
    _yedekAlinanAcilis = -1;
    _isBitir(true);
    await refresh();
    // The core said so, but the vault is still here and open: no "silindi" over a vault on screen.
    if (_ekranda('opened') && _ayniKasa(no)) _sonucYaz(sonuc, [SILME_DOGRULANAMADI_METNI], 'renk-uyari');
  } catch (e) {
    if (e && e.bilinmiyor) {
      // Deleted or not, nobody knows yet: never "SİLİNMEDİ", which would invite a second PIN.
      if (_ayniKasa(no)) _sonucYaz(sonuc, [e.message], 'renk-uyari');
      _kanca(refresh);
    } else if (_ayniKasa(no)) {
      _sonucYaz(sonuc, ['Kasa SİLİNMEDİ: ' + (e && e.message ? e.message : String(e))], 'renk-risk');
    }
  } finally {
    kanit.value = '';
    _kasaSilSuruyor = false;
    _isBitir(true);
    kasaSilKuraliDenetle();
    _odakOnar(true);
  }
}

/* ----- Attachment ----- */
// Binds once per element (a marker on it): runs at load and again a little later, whichever finds the
// element first wins.
function _birKezBagla(id, olay, f) {
  const el = $(id);
  if (!el) return;
  const bagli = el.dataset.yedekBagli ? el.dataset.yedekBagli.split(' ') : [];
  if (bagli.indexOf(olay) >= 0) return;
  el.dataset.yedekBagli = bagli.concat(olay).join(' ');
  el.addEventListener(olay, f);
}

function _enterIleBirKez(id, f) {
  _birKezBagla(id, 'keydown', function (o) {
    if (o.key === 'Enter') { o.preventDefault(); f(); }
  });
}

function _yedekBagla() {
  _birKezBagla('tamYedekBtn', 'click', tamYedekAl);
  _enterIleBirKez('tamYedekPin', tamYedekAl);
  _enterIleBirKez('gySifre', geriYukle);
  _enterIleBirKez('kasaSilYazi', kasaSil);
  _enterIleBirKez('kasaSilKanit', kasaSil);
  _birKezBagla('gyBtn', 'click', geriYukle);
  _birKezBagla('geriYukleLink', 'click', _geriYukleFormuDegistir);
  _birKezBagla('gyYontem', 'change', _gyYontemDegisti);
  _birKezBagla('kasaSilBtn', 'click', kasaSil);
  _birKezBagla('kasaSilYazi', 'input', kasaSilKuraliDenetle);
  _birKezBagla('kasaSilKanit', 'input', kasaSilKuraliDenetle);
  _birKezBagla('kasaSilYedeksiz', 'change', kasaSilKuraliDenetle);
}

sayfaKancasi('yukleme', function () {
  escapeIleKapat(function () {
    const blok = $('geriYukleBlok');
    if (!blok || blok.style.display === 'none') return false;
    _gorunur(blok, 'none');
    $('geriYukleLink').focus();
    return true;
  });
  _yedekBagla();
  setTimeout(_yedekBagla, GEC_BAGLAMA_MS);
  setInterval(function () { _kanca(_geriYukleKartTazele); }, GERI_YUKLE_KART_ARALIGI_MS);
});

/* A new opening or another vault starts without a backup decision: the export result and the deletion
   form of the last one go with it. */
function _yedekKarariniUnut() {
  _acilis++;
  const yedeksiz = $('kasaSilYedeksiz');
  if (yedeksiz && yedeksiz.checked) yedeksiz.checked = false;
  const yazi = $('kasaSilYazi');
  if (yazi && yazi.value) yazi.value = '';
  _sonucYaz($('tamYedekSonuc'), [], '');
  _sonucYaz($('kasaSilSonuc'), [], '');
  kasaSilKuraliDenetle();
}

sayfaKancasi('ekran', function (yeni) {
  // The restore form is a hand-opened block: it collapses on every screen change.
  _gorunur($('geriYukleBlok'), 'none');
  // A restore's result stays on the set-up and lock screens, until the restored vault is opened.
  if (yeni === 'opened' || yeni === 'passiveWarn') _geriYuklemeSonucuYaz('');
  if (yeni === 'opened') _yedekKarariniUnut();
  return _geriYukleKartTazele();
});
sayfaKancasi('profil', function () {
  _yedekKarariniUnut();
  _geriYuklemeSonucuYaz('');
});
