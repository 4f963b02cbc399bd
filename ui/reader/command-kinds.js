  // ---------------------------------------------------------------------------------------------------
  // Command kinds.
  //
  // The core's command reply is an object whose fields name jobs (`sync`, `derin`, ...). The section that
  // builds a job registers its field here; the poll runs the registered fields of a reply in their order.
  // The map has no prototype, so a field named like an Object member ("constructor") is never a kind.

  var KOMUT_TURLERI = Object.create(null);
  var KOMUT_SIRASI = [];

  // alan: the reply's field. tanim.sira: place in the poll's order, lower first. tanim.calistir: function
  // (value) starting the job; a job taking the lock goes through isYurut. tanim.istendi: optional test of
  // the value (default: present and not false).
  function komutKaydet(alan, tanim) {
    KOMUT_TURLERI[alan] = tanim;
    KOMUT_SIRASI = Object.keys(KOMUT_TURLERI).sort(function (a, b) {
      return (KOMUT_TURLERI[a].sira || 0) - (KOMUT_TURLERI[b].sira || 0);
    });
  }

  // A command the core may send but this reader does not build yet: it is answered, never dropped.
  function desteklenmiyor(alan, tur) {
    return function () {
      return isYurut(tur, async function () {
        var metin = alan + ' komutu henüz desteklenmiyor';
        durum(metin);
        return { ok: false, desteklenmiyor: true, error: metin, hatalar: [metin] };
      });
    };
  }

  // Registered again by the sections that build them.
  komutKaydet('oto_tarama', { sira: 30, calistir: desteklenmiyor('oto_tarama', 'oto_tarama') });
  komutKaydet('evrak_indir', { sira: 40, calistir: desteklenmiyor('evrak_indir', 'evrak') });
