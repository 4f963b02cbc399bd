  // ---------------------------------------------------------------------------------------------------
  // Deep scan of the case list.

  function calistirDerin() {
    return desteklenmiyor('derin', 'derin')();
  }

  komutKaydet('derin', { sira: 20, calistir: function (d) { calistirDerin(_secenekler(d)); } });
