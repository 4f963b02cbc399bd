
  // -------------------------------------------------------------------------------------------------------
  // Start.

  yakalayiciKur();
  dinle(KANAL_YAPRAK, yaprakBasla);
  dinle(KANAL_ENGEL, engelAyarla);
})();
