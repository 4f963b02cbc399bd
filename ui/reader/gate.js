  // ---------------------------------------------------------------------------------------------------
  // The click safety gate: the reader reads and never acts on a case. Every element it presses passes
  // this test first (`gercekTikla` asks it), whatever the element is for: a row's view button, a tab, a
  // window's close control, a tree opener, the announcement's closer.

  // Forbidden verbs as stems: Turkish inflects them ("Silinsin", "silme", "Gönderilsin", "kaydedilsin"), so
  // a stem matches a word that starts with it. A stem whose last consonant softens before a vowel is there
  // in both forms: "talep" → "Talebi", "reddet" → "Reddedilsin", "kaydet" → "kaydedilsin". "tahsil" only as
  // a whole word: "Tahsilat" is a tab to read, "Tahsil Et" a button to refuse. The widget library's English
  // labels, shown where a portal leaves them untranslated, are whole words with their endings.
  var YASAK_FIIL = new RegExp('(^|\\s)(?:(?:sil|kaldir|gonder|iptal|onayla|imzala|ode|reddet|redded|vazgec|olustur|' +
    'kaydet|kayded|talep|taleb|haciz|hacz|satis|yenile|tebligat cikar|dosyayi kapat)[a-z0-9]*|tahsil(?=\\s|$)|' +
    '(?:delete|remove|save|submit|send|sign|pay|approve)(?:s|d|ed|ing|ment)?(?=\\s|$))');
  // Icons that say "delete" without a word.
  var YASAK_IKON = /(^|\s)(trash|delete)(\s|$)/;
  // Elements inside the pressed one whose labels count as its own (an icon's title, an image's text).
  var ETIKETLI_ICERIK = '[title],[aria-label],[alt]';
  var ETIKETLI_AZAMI = 20;
  // A press on an element inside a button or link is a press on that button or link.
  var TIKLANAN_UST = "button,a,[role='button'],.dx-button";
  var GONDEREN_TIP = { submit: true, reset: true, image: true };

  // What the lawyer sees: the grid's tabs carry their title twice in the markup (one copy is a hidden
  // width helper), so plain text content would glue "Sil" into "SilSil".
  function _gorunenMetin(el) {
    var s = typeof el.innerText === 'string' ? el.innerText : '';
    return s || el.textContent || '';
  }

  // Every text piece of the element as its own word, so that no markup can hide a word by gluing it to
  // its neighbour.
  function _parcaMetni(el) {
    var parcalar = [];
    var d = el.ownerDocument;
    var gezgin = d.createTreeWalker(el, 4 /* text nodes */);
    for (var n = gezgin.nextNode(); n; n = gezgin.nextNode()) parcalar.push(n.nodeValue);
    return parcalar.join(' ');
  }

  function _etiketleri(el) {
    return [el.getAttribute('title') || '', el.getAttribute('aria-label') || '', el.getAttribute('alt') || ''];
  }

  // Whether pressing the element would send a form: judged by the type the browser gives it, so an empty
  // or unknown `type` on a button in a form counts as the submit it is, and an image input as one too.
  function _gonderirMi(el) {
    var yazilan = (el.getAttribute('type') || '').toLowerCase();
    if (GONDEREN_TIP[yazilan] === true) return true;
    if (el.tagName !== 'BUTTON' && el.tagName !== 'INPUT') return false;
    return !!el.form && GONDEREN_TIP[String(el.type || '').toLowerCase()] === true;
  }

  function _kendisiGuvenliMi(el) {
    var deger = typeof el.value === 'string' ? el.value : el.getAttribute('value') || '';
    var parcalar = [_gorunenMetin(el), _parcaMetni(el), deger].concat(_etiketleri(el));
    var siniflar = [_sinifMetni(el)];
    var icerik = el.querySelectorAll(ETIKETLI_ICERIK);
    for (var i = 0; i < icerik.length && i < ETIKETLI_AZAMI; i++) parcalar = parcalar.concat(_etiketleri(icerik[i]));
    var ikonlar = el.querySelectorAll('i, svg, span');
    for (var k = 0; k < ikonlar.length && k < ETIKETLI_AZAMI; k++) siniflar.push(_sinifMetni(ikonlar[k]));
    if (YASAK_FIIL.test(' ' + normalize(parcalar.join(' ')) + ' ')) return false;
    if (YASAK_IKON.test(normalize(siniflar.join(' ')))) return false;
    return !_gonderirMi(el);
  }

  function _guvenliMi(el) {
    try {
      if (!el || el.nodeType !== 1 || !_kendisiGuvenliMi(el)) return false;
      var ust = el.parentElement ? el.parentElement.closest(TIKLANAN_UST) : null;
      return (!ust || _kendisiGuvenliMi(ust)) && _basimGuvenliMi(el);
    } catch (e) {
      return false;
    }
  }

  // What a press reaches besides the element: a click inside a button or input of a form can send it, and a
  // click inside a label (a harmless-looking `<label for=…>` included) presses the label's control, which
  // must pass the gate itself.
  function _basimGuvenliMi(el) {
    try {
      if (_gonderirMi(el)) return false;
      var dugme = el.parentElement ? el.parentElement.closest('button,input') : null;
      if (dugme && _gonderirMi(dugme)) return false;
      var etiket = el.closest('label');
      var kontrol = etiket ? etiket.control : null;
      return !kontrol || _kendisiGuvenliMi(kontrol);
    } catch (e) {
      return false;
    }
  }

  // A leaf of the document tree is a document's name: "Haciz Talebi" names a request that was filed, and
  // selecting it only shows that document. So a leaf is judged by what it is, not by its words: it passes
  // when it is a plain node of the tree it was found in — no control, link or label of one, neither itself,
  // nor around it, nor inside it — and shows no delete icon. A submit dressed as a leaf is still refused.
  var KONTROL = "button,input,select,textarea,label,form,a[href],area[href],[role='button'],[role='link']," +
    "[role='menuitem'],[role='checkbox'],.dx-button,[onclick*='submit']";

  function _yaprakGuvenliMi(el, agac) {
    try {
      if (!el || el.nodeType !== 1 || !agac || el === agac || !agac.contains(el)) return false;
      if (el.matches(KONTROL) || el.closest(KONTROL) || el.querySelector(KONTROL) || _gonderirMi(el)) return false;
      var siniflar = [_sinifMetni(el)];
      var ikonlar = el.querySelectorAll('i, svg, span');
      for (var k = 0; k < ikonlar.length && k < ETIKETLI_AZAMI; k++) siniflar.push(_sinifMetni(ikonlar[k]));
      return !YASAK_IKON.test(normalize(siniflar.join(' ')));
    } catch (e) {
      return false;
    }
  }

  // Selects a leaf of the tree `agac`: never once a stop was asked for, never anything but a plain leaf.
  function yapragaTikla(el, agac) {
    return gercekTikla(el, function (yaprak) { return _yaprakGuvenliMi(yaprak, agac); });
  }
