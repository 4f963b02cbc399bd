  // ---------------------------------------------------------------------------------------------------
  // The toolbar.

  var cubuk = null;
  var durumEl = null;
  var btn = null;
  var DUGME_METNI = 'Bu sayfayı senkronize et';
  var CUBUK_STILI = 'position:fixed;right:16px;bottom:16px;z-index:2147483647;display:flex;' +
    'align-items:center;gap:10px;background:#fff;border:1px solid #e5e2dc;border-radius:12px;' +
    'padding:10px 14px;box-shadow:0 8px 30px rgba(0,0,0,.18);font:13px system-ui,sans-serif;color:#2b2620';

  function durum(metin) {
    if (durumEl) durumEl.textContent = metin;
  }

  function _cubukRengi(zemin, kenar) {
    if (!cubuk) return;
    cubuk.style.background = zemin;
    cubuk.style.borderColor = kenar;
  }

  function _dugme(metin, kapali) {
    if (!btn) return;
    btn.textContent = metin;
    btn.disabled = kapali;
  }

  function cubukKur() {
    if (cubuk || !document.body) return;
    var kok = document.createElement('div');
    kok.setAttribute('style', CUBUK_STILI);
    var nokta = document.createElement('span');
    nokta.setAttribute('style', 'width:8px;height:8px;border-radius:99px;background:#16a34a;display:inline-block');
    var ad = document.createElement('span');
    ad.setAttribute('style', 'font-weight:600');
    ad.textContent = 'Morvena Lunvar';
    var d = document.createElement('span');
    d.id = 'mrv-uyap-durum';
    d.setAttribute('style', 'color:#6b645c');
    d.textContent = 'Listenizi açıp senkronize edin';
    var b = document.createElement('button');
    b.id = 'mrv-uyap-btn';
    b.type = 'button';
    b.setAttribute('style', 'padding:6px 12px;border:none;border-radius:8px;background:#b3122f;color:#fff;' +
      'font-weight:700;font-size:12px;cursor:pointer');
    b.textContent = DUGME_METNI;
    // Only the lawyer's own click starts a sync: a click the portal's code makes (element.click(), a made-up
    // event) is not trusted.
    b.addEventListener('click', function (olay) {
      if (olay.isTrusted) calistir(VARSAYILAN_TURLER);
    });
    kok.appendChild(nokta);
    kok.appendChild(ad);
    kok.appendChild(d);
    kok.appendChild(b);
    document.body.appendChild(kok);
    cubuk = kok;
    durumEl = d;
    btn = b;
  }

