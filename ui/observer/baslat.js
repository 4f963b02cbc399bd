  // -----------------------------------------------------------------------------------------------------
  // Start.

  var BOSALTMA_ARALIGI = 4000;

  kaydet({ kanal: 'baslangic', not: 'gözlem açıldı', ua: kisalt(String(navigator.userAgent || '').slice(0, 120)) });
  _fetchKancasi();
  try { _xhrKancasi(); } catch (e) { /* unobserved */ }
  try { _soketKancasi(); } catch (e) { /* unobserved */ }

  try {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', girisFormunuTara);
    else girisFormunuTara();
    setInterval(bosalt, BOSALTMA_ARALIGI);
    window.addEventListener('pagehide', function () { bosalt(true); });
    window.addEventListener('beforeunload', function () { bosalt(true); });
  } catch (e) { /* records stay queued */ }

  // For the web view's developer console.
  try {
    window.MvGozlem = { bosalt: function () { return bosalt(); }, tara: girisFormunuTara };
  } catch (e) { /* not published */ }
})();
