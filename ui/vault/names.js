'use strict';
/* ===== Names and dates shared by the features (no state) ========================================== */

function _ortakAd(konu) {
  if (konu === undefined || konu === null) return '';
  return String(konu).split(',')[0].trim().replace(/^CN=/i, '').trim();
}

// Europe/Istanbul whatever the computer's zone, so that dates match the core's messages.
function _trTarih(t) {
  if (t === undefined || t === null || t === '') return '';
  const z = t instanceof Date ? t.getTime() : typeof t === 'number' ? t : Date.parse(t);
  if (isNaN(z)) return '';
  try {
    return new Intl.DateTimeFormat('tr-TR', {
      timeZone: 'Europe/Istanbul', day: '2-digit', month: '2-digit', year: 'numeric',
    }).format(new Date(z));
  } catch (e) {
    return new Date(z).toLocaleDateString('tr-TR');
  }
}

function _slug(ad) {
  const tr = { 'Ç': 'C', 'Ğ': 'G', 'İ': 'I', 'Ö': 'O', 'Ş': 'S', 'Ü': 'U', 'ç': 'c', 'ğ': 'g', 'ı': 'i', 'ö': 'o', 'ş': 's', 'ü': 'u' };
  return String(ad === undefined || ad === null ? '' : ad)
    .replace(/[ÇĞİÖŞÜçğıöşü]/g, function (h) { return tr[h]; })
    .toLowerCase()
    .replace(/[^a-z0-9]/g, '')
    .slice(0, 24);
}
/* The SERIALNUMBER attribute of a certificate subject (the holder's identity number), '' when absent. */
function _konuSeriNo(konu) {
  if (konu === undefined || konu === null) return '';
  const m = /(?:^|,)\s*SERIALNUMBER\s*=\s*([^,]*)/i.exec(String(konu));
  return m ? m[1].trim().replace(/^(TCKN|PNOTR-?)/i, '').trim() : '';
}
/* Two holders are one person when their subjects carry the same SERIALNUMBER: two lawyers may share a
   name. Only when neither subject carries one does the name decide (an older core that sends names only). */
function _ayniKisiMi(a, b) {
  const na = _konuSeriNo(a);
  const nb = _konuSeriNo(b);
  if (na || nb) return na !== '' && na === nb;
  const x = _slug(_ortakAd(a));
  return x !== '' && x === _slug(_ortakAd(b));
}
function _seriNorm(s) {
  const t = String(s === undefined || s === null ? '' : s).replace(/[^0-9a-fA-F]/g, '').toUpperCase().replace(/^0+/, '');
  return t || '0';
}
// Two serials name the same card only when both are present: a missing serial matches nothing.
function _ayniSeriMi(a, b) {
  const x = a === undefined || a === null ? '' : String(a).trim();
  const y = b === undefined || b === null ? '' : String(b).trim();
  return x !== '' && y !== '' && _seriNorm(x) === _seriNorm(y);
}
// A card's name for the lawyer: its holder's common name, else its certificate id, else "kart".
function _kartAdi(k) {
  if (!k || typeof k !== 'object') return 'kart';
  const ad = _ortakAd(k.sahip);
  if (ad) return ad;
  return _dizeMi(k.sertifika_id) ? k.sertifika_id : (typeof k.sertifika_id === 'number' ? String(k.sertifika_id) : 'kart');
}
