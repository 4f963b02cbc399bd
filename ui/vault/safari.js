'use strict';
/* ===== Safari connection ===================================================================== */
/* Safari lets a secure site reach an application on this computer only over TLS with a certificate macOS
   trusts. The core speaks TLS with a certificate made for this machine; macOS must be told once to trust
   it. The card in the "Yedek" tab shows the state and offers the one-time approval; the strip on the open
   screen shows while the approval is known to be missing. Only the lawyer's click starts the approval. */

const SAFARI_DURUM_SURE_MS = 4000;
const SAFARI_ONAY_SURE_MS = 200000; // the system dialog waits for the user
const SAFARI_ETKINLESTIR = 'Safari için etkinleştir';
const SAFARI_ACIKLAMA_KAPALI = 'Safari, güvenli bir siteden bu bilgisayardaki uygulamaya bağlanmayı kendiliğinden ' +
  'engelliyor. Aşağıdaki düğmeye basarsanız macOS sizden bir kez parolanızı (ya da Touch ID) isteyecek; sonrasında ' +
  "Safari'de de Lunvar'yı kullanabilirsiniz. ";
const SAFARI_ACIKLAMA_VURGU = "Chrome ve Edge'de bu adım gerekmez.";

let _safariMesgul = false; // an approval is in progress

async function _safariDurumu() {
  try {
    const d = await j('/yerel-https/durum', { timeoutMs: SAFARI_DURUM_SURE_MS });
    return d && typeof d === 'object' ? d : null;
  } catch (e) {
    return null;
  }
}

function _safariGizle() {
  _gorunur($('safariKart'), 'none');
  _gorunur($('safariSerit'), 'none');
}

async function _safariKartTazeleBir() {
  const d = await _safariDurumu();
  const kart = $('safariKart');
  const serit = $('safariSerit');
  if (!d || d.platform_destekli !== true || !(window.__mrvSonHealth && window.__mrvSonHealth.yerel_https)) {
    _safariGizle();
    return;
  }
  _gorunur(kart, 'block');
  // An unmeasured state raises no alarm: the strip only when trust is known to be missing.
  _gorunur(serit, d.guvenli === false ? 'block' : 'none');
  const btn = $('safariBtn');
  if (d.guvenli === true) {
    _metin($('safariDurum'), 'hazır');
    _sinifAdi($('safariDurum'), 'meta rozet safari-hazir');
    const kalan = typeof d.kalan_gun === 'number' && isFinite(d.kalan_gun) ? ' Güvenlik sertifikası ' + d.kalan_gun + ' gün geçerli.' : '';
    _metin($('safariAciklamaMetin'), 'Safari bu bilgisayardaki kasaya bağlanabiliyor.' + kalan);
    _metin($('safariAciklamaVurgu'), '');
    _gorunur(btn, d.yenilenmeli === true ? 'block' : 'none');
    // A running approval keeps its own label until it ends.
    if (!_safariMesgul) _metin(btn, 'Yenile');
  } else {
    _metin($('safariDurum'), 'etkin değil');
    _sinifAdi($('safariDurum'), 'meta rozet');
    _metin($('safariAciklamaMetin'), SAFARI_ACIKLAMA_KAPALI);
    _metin($('safariAciklamaVurgu'), SAFARI_ACIKLAMA_VURGU);
    _gorunur(btn, 'block');
    if (!_safariMesgul) _metin(btn, SAFARI_ETKINLESTIR);
  }
}

// One status read at a time: a read asked for while one runs is made after it, so an answer from before
// an approval never lands after the answer that follows it.
const _safariKartTazeleTek = tekUcus(_safariKartTazeleBir);
function safariKartTazele() { return _safariKartTazeleTek(); }

function _safariSonuc(metin, renk) {
  const el = $('safariSonuc');
  _sinifAdi(el, renk ? 'sonuc ' + renk : 'sonuc');
  _metin(el, metin);
}

// One approval at a time, from the card's button or the strip's.
async function safariEtkinlestir() {
  if (_safariMesgul) return;
  _safariMesgul = true;
  const btn = $('safariBtn');
  const etiket = btn.textContent;
  btn.disabled = true;
  btn.textContent = 'macOS onayı bekleniyor…';
  _safariSonuc('Açılan pencerede Mac parolanızı girin (ya da Touch ID).', '');
  try {
    const r = await j('/yerel-https/guven', {
      method: 'POST', body: JSON.stringify({ kullanici_istegi: true }), timeoutMs: SAFARI_ONAY_SURE_MS,
    });
    if (r && r.guvenli === true) _safariSonuc('Safari bağlantısı etkinleştirildi.', 'safari-hazir');
    else _safariSonuc('Etkinleştirilemedi.', '');
  } catch (e) {
    // The core answers 409 with a one-sentence reason (the dialog was cancelled, …): shown as it is.
    _safariSonuc(e && _dizeMi(e.message) ? e.message : 'Onay alınamadı; yeniden deneyebilirsiniz.', 'safari-hata');
  } finally {
    btn.disabled = false;
    btn.textContent = etiket;
    _safariMesgul = false;
    _kanca(function () { return safariKartTazele(); });
  }
}

/* ----- Attachment ----- */
sayfaKancasi('yukleme', function () {
  _bagla('safariBtn', 'click', safariEtkinlestir);
  _bagla('safariSeritBtn', 'click', safariEtkinlestir);
});

sayfaKancasi('saglik', function (h) {
  // The endpoint needs the pair header, which the spine has set before the hooks run. A core without the
  // local TLS service has no Safari connection to offer.
  if (h.yerel_https) return safariKartTazele();
  _safariGizle();
});
