
  // -------------------------------------------------------------------------------------------------------
  // Start.

  try { hizmetCalisaniKapat(); } catch (e) { /* nothing to refuse */ }
  hataKancasiKur();
  yakalayiciKur();
  dinle(KANAL_YAPRAK, yaprakBasla);
  dinle(KANAL_ENGEL, engelAyarla);
  dinle(KANAL_IZGARA_ISTE, izgaraIste);
})();
