'use strict';
/* ===== Vaults on this computer and the second lawyer ========================================= */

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
    seri: k.cert_serial === undefined || k.cert_serial === null ? '' : String(k.cert_serial),
    dolmus: !isNaN(bitis) && bitis < Date.now(),
    gecerlilik_sonu: k.gecerlilik_sonu,
  };
}

function _ikinciKutuKaldir(saklanacakSeri) {
  const kutu = $('ikinciKutu');
  if (!kutu) return;
  if (saklanacakSeri !== undefined && _seriNorm(kutu.getAttribute('data-seri')) === _seriNorm(saklanacakSeri)) return;
  kutu.remove();
}
function _zorlaKutuKaldir() {
  const kutu = $('zorlaKutu');
  if (kutu) kutu.remove();
}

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
  cagir('profil_kart_kaydet', { parmakizi: s }).then(null, function () {
    if (_kartEsle._son === anahtar) _kartEsle._son = '';
  });
}
_kartEsle._son = '';


function profilleriCiz(h) {}
function kartKasasinaGec() {}
function _ikinciAvukatGoster(kartSahibi, sertifikaId) {}
function _zorlaGoster(d) {}

/* ----- Attachment ----- */
sayfaKancasi('saglik', function (h) {
  _kanca(function () { return profilleriCiz(h); });
  return kartKasasinaGec();
});
