
  // -------------------------------------------------------------------------------------------------------
  // Start.

  try { hizmetCalisaniKapat(); } catch (e) { /* nothing to refuse */ }
  yakalayiciKur();
  dinle(KANAL_YAPRAK, yaprakBasla);
  dinle(KANAL_ENGEL, engelAyarla);
  dinle(KANAL_IZGARA_ISTE, izgaraIste);
})();
