  // -----------------------------------------------------------------------------------------------------
  // The page's controls: what the login form asks for, never what was typed into it.

  var EIMZA = /e-?imza|elektronik imza|mobil imza/i;
  var KONTROLLER = 'input, select, button, a[onclick]';
  var ALAN_SINIRI = 60;
  var ETIKET_SINIRI = 60;
  var SINIF_SINIRI = 80;
  var OKUYUCU_KIMLIGI = 'mrv-uyap-';

  // Lower-casing by Turkish rules: the portal writes "E-İmza", and a plain case-insensitive match of
  // "imza" misses the dotted capital İ.
  function _turkceKucuk(metin) {
    return metin.replace(/İ/g, 'i').replace(/I/g, 'ı').toLowerCase();
  }

  function eimzaGeciyor() {
    try {
      var govde = document.body;
      if (!govde) return false;
      var metin = String(govde.innerText || govde.textContent || '');
      return EIMZA.test(metin) || EIMZA.test(_turkceKucuk(metin));
    } catch (e) {
      return false;
    }
  }

  function _bosIse(deger) {
    return deger === undefined || deger === null || deger === '' ? null : deger;
  }

  function _alan(el) {
    var etiket = el.getAttribute('placeholder') || el.getAttribute('title') || el.textContent || '';
    etiket = String(etiket).trim().slice(0, ETIKET_SINIRI);
    var sinif = el.getAttribute('class');
    return {
      etiket: _bosIse(kisalt(etiket)),
      tip: String(el.getAttribute('type') || el.tagName).toLowerCase(),
      id: _bosIse(kisalt(el.id)),
      ad: _bosIse(kisalt(el.getAttribute('name'))),
      sinif: _bosIse(sinif ? kisalt(sinif.slice(0, SINIF_SINIRI)) : null),
    };
  }

  // No value of any control is read. A password field is left out altogether, its name and id included.
  function girisFormunuTara() {
    try {
      var alanlar = [];
      var hepsi = document.querySelectorAll(KONTROLLER);
      for (var i = 0; i < hepsi.length; i++) {
        var el = hepsi[i];
        if (String(el.id || '').indexOf(OKUYUCU_KIMLIGI) === 0) continue; // the reader's own toolbar
        if (el.tagName === 'INPUT' && (String(el.type).toLowerCase() === 'password' ||
          String(el.getAttribute('type') || '').toLowerCase() === 'password')) continue;
        alanlar.push(_alan(el));
      }
      kaydet({
        kanal: 'dom', baslik: kisalt(String(document.title || '')), eimza_gecen: eimzaGeciyor(),
        alan_sayisi: alanlar.length, alanlar: alanlar.slice(0, ALAN_SINIRI),
      });
    } catch (e) { /* no record */ }
  }

