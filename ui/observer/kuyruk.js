  // -----------------------------------------------------------------------------------------------------
  // Records and their batches, handed to the reader's world.

  // The reader's world listens for this event; its detail is JSON text {kayitlar, ayrilirken}. The same name
  // is written in ui/reader/page-channel.js.
  var KANAL_PARTI = 'mrv-gozlem-parti';
  var kuyruk = [];
  var PARTI_BOYU = 10;

  function _sayfa() {
    try {
      return adresOzeti(String(location.href).split(/[?#]/)[0]);
    } catch (e) {
      return '';
    }
  }

  function kaydet(kayit) {
    try {
      kayit.t = new Date().toISOString();
      kayit.sayfa = _sayfa();
      kuyruk.push(kayit);
      if (kuyruk.length >= PARTI_BOYU) bosalt();
    } catch (e) { /* a record is never worth a page error */ }
  }

  // A batch is handed over once; a core that is down loses it. `ayrilirken` asks the reader to keep its
  // request alive while the page unloads. Answers how many records left.
  function bosalt(ayrilirken) {
    try {
      if (!kuyruk.length) return 0;
      var parti = kuyruk.splice(0, kuyruk.length);
      var metin = JSON.stringify({ kayitlar: parti, ayrilirken: ayrilirken === true });
      document.dispatchEvent(new CustomEvent(KANAL_PARTI, { detail: metin }));
      return parti.length;
    } catch (e) {
      return 0; // lost, never retried
    }
  }
