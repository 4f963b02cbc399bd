'use strict';
/* ===== Backup, restore and deletion ========================================================== */
/* Export (open vault, "Yedek" tab), restore (set-up screen, and the lock screen once the lawyer opened
   "Kartımı kaybettim") and the guarded deletion. Export and deletion sit in collapsed sections, so a field
   that asks for the card PIN is not open every day. */

const TAM_YEDEK_SURE_MS = 1200000; // the core writes every document into the file: up to 20 minutes
const SILME_SURE_MS = 120000;
const GERI_YUKLE_KART_ARALIGI_MS = 800;
const GEC_BAGLAMA_MS = 1500;
const YEDEK_IZLEME_ARALIGI_MS = 1000;
const YEDEK_IZLEME_SINIRI_MS = 1200000;
const BAYT_MB = 1048576;
const GY_PIN_DESENI = /^[0-9]{4,8}$/;
const SILME_SOZCUKLERI = ['SİL', 'SIL'];
const GY_ETIKETLERI = { pin: "Kart PIN'i", sifre: 'Kasa şifresi' };
const GY_YENIDEN_SORUSU = "Bu bilgisayarda kurulu bir kasa var. Yedek onun YERİNE geçecek (mevcut kasa 'eski-…' " +
  'klasörüne taşınır, silinmez). Devam?';

window._kasaSilYedekAlindi = false; // a backup was written since this page loaded
let _yedekIzleyici = null;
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

/* ----- Export ----- */
function _yedekSonucu(r) {
  const yol = { b: r && r.yol !== undefined && r.yol !== null ? String(r.yol) : '?' };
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

async function tamYedekAl() {
  const btn = $('tamYedekBtn');
  const pin = $('tamYedekPin');
  const sonuc = $('tamYedekSonuc');
  if (!btn || btn.disabled) return;
  _yedekIzle();
  btn.disabled = true;
  _sonucYaz(sonuc, ['Yedek hazırlanıyor… (belge sayısına göre sürebilir)'], '');
  try {
    const r = await j('/kasa/tam-yedek', { method: 'POST', body: JSON.stringify({ pin: pin.value }), timeoutMs: TAM_YEDEK_SURE_MS });
    const [parcalar, renk] = _yedekSonucu(r);
    _sonucYaz(sonuc, parcalar, renk);
  } catch (e) {
    _sonucYaz(sonuc, ['Hata: ' + (e && e.message ? e.message : String(e))], 'renk-risk');
  } finally {
    pin.value = '';
    btn.disabled = false;
  }
}

/* Every press of the export button watches its result line: any text that says the file was written (the
   two warnings included: the file exists, only the card binding is missing) counts as a backup taken for
   the deletion rule. */
function _yedekIzle() {
  if (_yedekIzleyici) clearInterval(_yedekIzleyici);
  const baslangic = Date.now();
  _yedekIzleyici = setInterval(function () {
    const t = ($('tamYedekSonuc') || {}).textContent || '';
    let bitti = false;
    if (t.indexOf('Yedek yaz') !== -1) {
      window._kasaSilYedekAlindi = true;
      kasaSilKuraliDenetle();
      bitti = true;
    } else if (t.indexOf('Hata') === 0 || Date.now() - baslangic >= YEDEK_IZLEME_SINIRI_MS) {
      bitti = true;
    }
    if (bitti) {
      clearInterval(_yedekIzleyici);
      _yedekIzleyici = null;
    }
  }, YEDEK_IZLEME_ARALIGI_MS);
}

/* ----- Restore ----- */

// Shown off the open screen: always on the set-up screen (the only way back on a new computer), on the lock
// screen only once the lawyer opened the lost-card block. Hidden, it closes its form too.
function _geriYukleKartTazele() {
  const goster = !_ekranda('opened') && (_ekranda('setup') || (_ekranda('unlock') && window._geriYukleGoster === true));
  _gorunur($('geriYukleKart'), goster ? 'block' : 'none');
  if (!goster) _gorunur($('geriYukleBlok'), 'none');
}

function _geriYukleFormuDegistir(olay) {
  if (olay) olay.preventDefault();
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

  _geriYukleSuruyor = true;
  _etkin(btn, false);
  try {
    let yeniden = '';
    let h = null;
    try { h = await j('/health', { timeoutMs: GET_SURE_MS }); } catch (e) { h = null; }
    if (h && typeof h === 'object' && h.configured) {
      if (!window.confirm(GY_YENIDEN_SORUSU)) return;
      yeniden = '1';
    }
    _metin(sonuc, 'Yedek doğrulanıyor ve açılıyor…');
    const basliklar = { 'Content-Type': 'application/octet-stream', 'X-MRV-Yontem': yontem };
    if (PAIR) basliklar['X-MRV-Pair'] = PAIR;
    if (yontem === 'pin') basliklar['X-MRV-Pin'] = sifre.trim();
    else basliklar['X-MRV-Sifre-B64'] = _base64Utf8(sifre);
    let r;
    try {
      // The file goes as it is: the browser streams it, it is never read into a string here. No time-out:
      // the upload and the core's check may take long.
      r = await fetch(BASE + '/kasa/tam-geri-yukle?yeniden=' + yeniden, {
        method: 'POST', headers: basliklar, body: dosya, cache: 'no-store',
      });
    } catch (e) {
      _metin(err, e && e.message ? e.message : String(e));
      _metin(sonuc, '');
      return;
    }
    let veri = {};
    try {
      const govde = await r.text();
      veri = govde ? JSON.parse(govde) : {};
    } catch (e) {
      veri = {};
    }
    if (veri === null || typeof veri !== 'object') veri = {};
    if (r.status < 200 || r.status > 299) {
      _metin(err, _hataDetayMetni(veri, r.status));
      _metin(sonuc, '');
      return;
    }
    const mesaj = _dizeMi(veri.mesaj) ? veri.mesaj : 'Yedek geri yüklendi.';
    const belge = veri.belge !== undefined && veri.belge !== null ? String(veri.belge) : '?';
    _metin(sonuc, mesaj + ' (' + belge + ' belge, sürüm ' + (_dizeMi(veri.surum) ? veri.surum : '?') + ')');
  } finally {
    _geriYukleSuruyor = false;
    _etkin(btn, true);
  }
}

/* ----- Deletion ----- */
function _kasaSilKurali() {
  const yazi = ($('kasaSilYazi').value || '').trim();
  const karar = window._kasaSilYedekAlindi === true || $('kasaSilYedeksiz').checked;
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
  _kasaSilSuruyor = true;
  btn.disabled = true;
  const yazi = $('kasaSilYazi');
  const kanit = $('kasaSilKanit');
  _sonucYaz(sonuc, ['Siliniyor…'], '');
  try {
    await j('/kasa/sil', {
      method: 'POST',
      body: JSON.stringify({
        onay_metni: yazi.value.trim(),
        yedek_karari: window._kasaSilYedekAlindi === true ? 'alindi' : 'yedeksiz',
        pin: kanit.value.trim(),
      }),
      timeoutMs: SILME_SURE_MS,
    });
    _sonucYaz(sonuc, ['Lunvar silindi. Yeni hesabınızla kurulum yapabilirsiniz.'], 'renk-ok');
    yazi.value = '';
    _kanca(refresh);
  } catch (e) {
    _sonucYaz(sonuc, ['Kasa SİLİNMEDİ: ' + (e && e.message ? e.message : String(e))], 'renk-risk');
  } finally {
    kanit.value = '';
    _kasaSilSuruyor = false;
    kasaSilKuraliDenetle();
  }
}

/* ----- Attachment ----- */
// Binds once per element (a marker on it): runs at load and again a little later, whichever finds the
// element first wins.
function _birKezBagla(id, olay, f) {
  const el = $(id);
  if (!el || el.dataset.yedekBagli === olay) return;
  el.dataset.yedekBagli = olay;
  el.addEventListener(olay, f);
}

function _yedekBagla() {
  _birKezBagla('tamYedekBtn', 'click', tamYedekAl);
  _birKezBagla('gyBtn', 'click', geriYukle);
  _birKezBagla('geriYukleLink', 'click', _geriYukleFormuDegistir);
  _birKezBagla('gyYontem', 'change', _gyYontemDegisti);
  _birKezBagla('kasaSilBtn', 'click', kasaSil);
  _birKezBagla('kasaSilYazi', 'input', kasaSilKuraliDenetle);
  _birKezBagla('kasaSilKanit', 'input', kasaSilKuraliDenetle);
  _birKezBagla('kasaSilYedeksiz', 'change', kasaSilKuraliDenetle);
}

sayfaKancasi('yukleme', function () {
  _yedekBagla();
  setTimeout(_yedekBagla, GEC_BAGLAMA_MS);
  setInterval(function () { _kanca(_geriYukleKartTazele); }, GERI_YUKLE_KART_ARALIGI_MS);
});

sayfaKancasi('ekran', function () {
  // The restore form is a hand-opened block: it collapses on every screen change.
  _gorunur($('geriYukleBlok'), 'none');
  return _geriYukleKartTazele();
});
