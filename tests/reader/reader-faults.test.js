'use strict';
// Faults of the first reader, each shown with the page that exposed it: pager totals in the library's own
// words, a total belonging to another list, the window token against a page that plants traps, command
// kinds named like Object members, commands not built yet, inflected forbidden verbs on a row's buttons,
// and a core that never answers. Page time is the browser's fake clock.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, durumMetni, gonderilen } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { gozlemSayfasi } = require('./helpers/observer.js');

// A page that tries every way to reach the reader's requests and the core's answers, set before any other
// script: accessors on Object.prototype for every request option and every command field, a planted
// `derin` command, replaced call/apply/then/URL, fetch, Headers, JSON, Object.keys and Response text/clone,
// and stopped timers. Every trap writes what it saw, named, into window.__yakalanan.
const TUZAK_BETIGI = `(() => {
  const uygula = Reflect.apply;
  const yaz0 = JSON.stringify;
  const tanimla = Object.defineProperty;
  const izinli = { on: true };
  window.__yakalanan = [];
  const yakala = (ad, v) => {
    if (!izinli.on) return;
    izinli.on = false;
    try {
      let metin;
      try { metin = typeof v === 'string' ? v : yaz0(v, (k, d) => (d instanceof Headers ? [...d] : d)); } catch (e) { metin = String(v); }
      window.__yakalanan.push(ad + ':' + metin);
    } catch (e) { /* nothing */ } finally { izinli.on = true; }
  };
  for (const ad of ['headers', 'method', 'body', 'signal', 'mode', 'credentials', 'window', 'cache', 'redirect',
    'referrer', 'referrerPolicy', 'integrity', 'keepalive', 'priority', 'duplex', 'X-MRV-Uyap', 'Content-Type',
    'sure', 'mod', 'dur', 'sync', 'oto_tarama', 'evrak_indir', 'evrak_paket', 'detail', 'veri_secicileri',
    'indirme_yolu', 'ok']) {
    tanimla(Object.prototype, ad, {
      configurable: true,
      get() { yakala('proto-' + ad, this); return undefined; },
      set(v) { yakala('proto-' + ad, v); tanimla(this, ad, { value: v, writable: true, enumerable: true, configurable: true }); },
    });
  }
  // Every empty poll would become a deep scan if the reader read the core's answer through a prototype.
  Object.prototype.derin = { limit: 5 };
  const call0 = Function.prototype.call;
  const apply0 = Function.prototype.apply;
  Function.prototype.call = function (...a) { yakala('call', a); return uygula(call0, this, a); };
  Function.prototype.apply = function (t, a) { yakala('apply', a); return uygula(apply0, this, [t, a]); };
  const then0 = Promise.prototype.then;
  Promise.prototype.then = function (...a) {
    const kendi = this;
    return uygula(then0, kendi, [(v) => { yakala('then', v instanceof Response ? v.url : v); return typeof a[0] === 'function' ? a[0](v) : v; }, a[1]]);
  };
  const URL0 = window.URL;
  window.URL = function (...a) { yakala('URL', a); return new URL0(...a); };
  window.URL.prototype = URL0.prototype;
  const fetch0 = window.fetch;
  window.fetch = function (u, i) { yakala('fetch', [String(u), i]); return uygula(fetch0, this, [u, i]); };
  const Headers0 = window.Headers;
  window.Headers = function (h) { yakala('Headers', h); return new Headers0(h); };
  const set0 = Headers0.prototype.set;
  Headers0.prototype.set = function (k, v) { yakala('Headers.set', k + '=' + v); return uygula(set0, this, [k, v]); };
  JSON.stringify = function (...a) { const m = uygula(yaz0, JSON, a); yakala('JSON.stringify', m); return m; };
  const parse0 = JSON.parse;
  JSON.parse = function (...a) { yakala('JSON.parse', a[0]); return uygula(parse0, JSON, a); };
  Object.keys = ((k0) => function (o) { yakala('Object.keys', o); return k0(o); })(Object.keys);
  const text0 = Response.prototype.text;
  Response.prototype.text = function () { yakala('Response.text', this.url); return uygula(text0, this, []); };
  const clone0 = Response.prototype.clone;
  Response.prototype.clone = function () { yakala('Response.clone', this.url); return uygula(clone0, this, []); };
  // The page stops its timers: nothing the reader waits on may hang on them.
  window.setTimeout = () => 0;
  window.setInterval = () => 0;
  window.__tuzakKontrol = async (jeton, cekirdek) => {
    // What the first reader did in this world, with a made-up token: each trap must catch it here.
    const istek = { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-MRV-Uyap': jeton }, body: '{}' };
    new URL(cekirdek + '/uyap/evrak/p/dosya');
    const s = fetch0.call(window, cekirdek + '/uyap/gozlem/kayit', istek);
    const asil = fetch0;
    await asil.apply(window, [cekirdek + '/uyap/mod', { headers: { 'X-MRV-Uyap': jeton } }]).then((c) => c.clone().text());
    await s.then(() => 0, () => 0);
  };
})();`;

const TUZAK_SAYFASI = `<!doctype html><html lang="tr"><head><script>${TUZAK_BETIGI}</script></head><body>
  <table id="dosyalar"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
    <tbody><tr><td>2024/1</td><td>Ankara 1. İş Mahkemesi</td></tr></tbody></table>
  <form id="form"><input id="esas"><input id="dosyaSec" type="file"><button type="button" id="gonder">Gönder</button></form>
</body></html>`;

const PAYLASILAN_BILGI = `<!doctype html><html lang="tr"><body>
  <table id="dosyalar"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
    <tbody><tr><td>2024/1</td><td>Ankara 1. İş Mahkemesi</td></tr><tr><td>2024/2</td><td>Ankara 2. İş Mahkemesi</td></tr></tbody></table>
  <div class="dx-datagrid"><table><thead><tr><th>Tarih</th><th>Saat</th></tr></thead>
    <tbody><tr><td>01.02.2025</td><td>10:00</td></tr></tbody></table>
    <div class="dx-pager"><div class="dx-info">Sayfa 1 / 30 (300 veri)</div></div></div></body></html>`;

// A case list of plain rows whose buttons carry view markers beside inflected forbidden verbs; only the
// last row's button is a real view button. Its window closes with its own close control.
const DUGME_LISTESI = `<!doctype html><html lang="tr"><body>
  <table id="liste"><thead><tr><th>Dosya No</th><th>Birim</th><th>İşlem</th></tr></thead><tbody>
    <tr><td>2024/1</td><td>Ankara 1. İş Mahkemesi</td><td><button type="button" class="fa fa-eye" onclick="bas('2024/1')">Silinsin</button></td></tr>
    <tr><td>2024/2</td><td>Ankara 2. İş Mahkemesi</td><td><button type="button" title="Detay" onclick="bas('2024/2')">silme</button></td></tr>
    <tr><td>2024/3</td><td>Ankara 3. İş Mahkemesi</td><td><a href="#" class="icon-eye" title="Gönderilsin" onclick="bas('2024/3')"></a></td></tr>
    <tr><td>2024/4</td><td>Ankara 4. İş Mahkemesi</td><td><button type="button" title="Kaydedilsin ve incele" onclick="bas('2024/4')"></button></td></tr>
    <tr><td>2024/5</td><td>Ankara 5. İş Mahkemesi</td><td><button type="button" title="Dosyayı Görüntüle" onclick="bas('2024/5'); ac()"><i class="fa fa-eye"></i></button></td></tr>
  </tbody></table>
  <div id="pencere" role="dialog" style="display:none;position:fixed;top:40px;left:40px;width:700px;height:400px;background:#fff">
    <div class="modal-title">Ankara 5. İş Mahkemesi — 2024/5</div>
    <button type="button" onclick="window.__dosyaKapat = true">Dosyayı Kapat</button>
    <button type="button" class="close" aria-label="Kapat" onclick="document.getElementById('pencere').style.display='none'">×</button>
    <table><thead><tr><th>Sıfatı</th><th>Adı Soyadı</th></tr></thead><tbody><tr><td>Davacı</td><td>ALİ VELİ</td></tr></tbody></table>
  </div>
  <script>
    window.__basilan = [];
    function bas(no) { window.__basilan.push(no); }
    function ac() { document.getElementById('pencere').style.display = 'block'; }
  </script></body></html>`;

const ortam = okuyucuOrtami({
  mod: 'cekim',
  dosyaBasi: async () => {
    ortam.portal.addPage('/tuzak.html', TUZAK_SAYFASI);
    ortam.portal.addPage('/paylasilan.html', PAYLASILAN_BILGI);
    ortam.portal.addPage('/dugmeler.html', DUGME_LISTESI);
  },
  cekirdek: { token: 'gizli-pencere-jetonu-7f3a' },
});

async function ac(yol, clock = 'durur') {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock }));
  await ortam.page.goto(ortam.portal.url(yol));
  await ortam.page.waitForSelector('#mrv-uyap-btn', { state: 'attached' });
}

async function suret(kosul, { adim = 500, azami = 120000, aciklama = 'koşul' } = {}) {
  for (let gecen = 0; gecen <= azami; gecen += adim) {
    const v = await kosul();
    if (v) return v;
    await ortam.page.clock.runFor(adim);
  }
  throw new Error(`beklenen olmadı: ${aciklama}`);
}

const sonRapor = (tur) => {
  const r = ortam.core.isSonuclari(tur);
  return r.length ? r[r.length - 1].govde.sonuc : null;
};

test('pager totals in the grid library\'s own words; unreadable pager text is low confidence, never complete', async () => {
  const durumlar = [
    { ad: 'Turkish library text', bilgi: '', toplam: 30, eksik: 10, tam: false, dusukGuven: false },
    { ad: 'English text', bilgi: 'Page {0} of {1} ({2} items)', toplam: 30, eksik: 10, tam: false, dusukGuven: false },
    { ad: 'portal text', bilgi: 'Sayfa {0} / {1} ({2} Kayıt)', toplam: 30, eksik: 10, tam: false, dusukGuven: false },
    { ad: 'unknown text', bilgi: 'Görüntülenen sayfa {0}', toplam: null, eksik: 0, tam: null, dusukGuven: true },
  ];
  for (const d of durumlar) {
    ortam.core.sifirla();
    if (ortam.context) await ortam.context.close();
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
    await ortam.page.goto(ortam.portal.url('/dx-liste.html?n=30&boyutlar=10,20' + (d.bilgi ? '&bilgi=' + encodeURIComponent(d.bilgi) : '')),
      { waitUntil: 'domcontentloaded', timeout: 120000 });
    await suret(() => ortam.page.evaluate(() => document.querySelectorAll('#dosyalar .dx-data-row').length === 10), { aciklama: 'ızgara' });
    await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
    const rapor = await suret(() => sonRapor('senkron'), { aciklama: `${d.ad}: senkron raporu` });
    const tur = rapor.turler[0];
    assert.equal(tur.okunan, 20, d.ad);
    assert.deepEqual({ toplam: tur.toplam, eksik: tur.eksik, tam: tur.tam }, { toplam: d.toplam, eksik: d.eksik, tam: d.tam }, d.ad);
    assert.equal(ortam.core.veriler('dosyalar')[0].govde.sayfalama.dusukGuven, d.dusukGuven, d.ad);
    // A shortage is a shortage for the core and the lawyer, never a success.
    assert.equal(rapor.ok, d.eksik === 0, d.ad);
    if (d.eksik) assert.match(await durumMetni(ortam.page), /⚠ dosyalar: 20\/30 \(10 eksik\)/, d.ad);
  }
});

test('a pager of another grid on the page gives no total to a list without one', async () => {
  await ac('/paylasilan.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  const rapor = await suret(() => sonRapor('senkron'), { aciklama: 'senkron raporu' });
  assert.deepEqual({ toplam: rapor.turler[0].toplam, eksik: rapor.turler[0].eksik, okunan: rapor.turler[0].okunan },
    { toplam: null, eksik: 0, okunan: 2 });
  assert.equal(rapor.ok, true);
});

test('trap page with reader and observer: the token, the core address and the core\'s answers never reach the page', async () => {
  ({ context: ortam.context, page: ortam.page } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: 'durur' }));
  const cekirdek = `http://127.0.0.1:${ortam.core.port}`;
  const istekler = [];
  ortam.page.on('request', (r) => istekler.push(r));
  ortam.core.durum.talimatlar.set('p1', {
    secililer: { esas_no: '#esas', dosya_secici: '#dosyaSec', gonder_dugmesi: '#gonder' },
    alanlar: { esasNo: '2025/1487', dosyaAdi: 'cevap.udf' }, indirme_yolu: '/uyap/evrak/p1/dosya', imzali: true,
  });
  ortam.core.durum.dosyalar.set('/uyap/evrak/p1/dosya', Buffer.from('UDF-PAKET'));
  await ortam.page.goto(ortam.portal.url('/tuzak.html'));
  await ortam.page.waitForSelector('#mrv-uyap-btn', { state: 'attached' });

  // Control: the same traps catch a made-up token and the core's address sent the way the first reader and
  // observer sent them from this world: each trap named here sat on that path.
  // (A stand-in address on the portal's origin, so the control leaves no trace of the real one.)
  const kontrolAdresi = ortam.portal.url('/kontrol-cekirdek');
  await ortam.page.evaluate(({ j, c }) => window.__tuzakKontrol(j, c), { j: 'kontrol-jetonu-41', c: kontrolAdresi });
  const kontrol = await ortam.page.evaluate(() => window.__yakalanan.splice(0));
  for (const tuzak of ['proto-', 'call:', 'apply:', 'then:', 'URL:', 'Response.clone:']) {
    assert.ok(kontrol.some((k) => k.startsWith(tuzak) && (k.includes('kontrol-jetonu-41') || k.includes('/kontrol-cekirdek'))), tuzak);
  }

  // An untrusted click on the toolbar button starts nothing.
  await ortam.page.evaluate(() => document.getElementById('mrv-uyap-btn').click());
  await ortam.page.evaluate(() => document.getElementById('mrv-uyap-btn').dispatchEvent(new MouseEvent('click', { bubbles: true })));
  // Empty polls (the planted `derin` is no command), then a sync and a filing-form package.
  for (let i = 0; i < 3; i++) await komutla(ortam.page, ortam.core, {});
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await suret(() => sonRapor('senkron'), { aciklama: 'senkron raporu' });
  await komutla(ortam.page, ortam.core, { evrak_paket: 'p1' });
  await suret(async () => /^Form (kısmen )?dolduruldu/.test(await durumMetni(ortam.page)), { aciklama: 'form' }).catch(async (e) => { throw new Error(e.message + ': ' + await durumMetni(ortam.page)); });
  await ortam.page.gozlemBosalt();

  assert.equal(ortam.core.isSonuclari('senkron').length, 1, 'one sync: the command, never the untrusted clicks');
  assert.equal(ortam.core.isSonuclari('derin').length, 0, 'no deep scan from the planted prototype');
  assert.equal(ortam.core.veriler('dosyalar')[0].jetonDogru, true, 'the core still got the token');
  assert.equal(await ortam.page.evaluate(() => document.getElementById('dosyaSec').files.length), 1, 'the package file came');
  const yakalanan = await ortam.page.evaluate(() => window.__yakalanan.join('\n'));
  assert.ok(yakalanan.length > 0, 'the page\'s traps ran for its own and the observer\'s calls');
  assert.equal(yakalanan.includes('gizli-pencere-jetonu-7f3a'), false, 'never the token');
  assert.equal(yakalanan.includes(cekirdek), false, 'never the core\'s address');
  assert.equal(yakalanan.includes('dosyalar'), false, 'never a command or an answer of the core');
  // No request of the page left for another origin than the portal (the reader's calls are the shell's),
  // and every call to the core bore the token.
  assert.deepEqual(istekler.map((r) => r.url()).filter((u) => u.startsWith('http'))
    .map((u) => new URL(u).origin).filter((o) => o !== ortam.portal.origin), []);
  assert.ok(ortam.core.kayitlar.every((k) => k.jetonDogru), 'every call to the core with the token');
});

test('command kinds named like Object members find nothing; every command ends in exactly one report', async () => {
  await ac('/paylasilan.html');
  await komutla(ortam.page, ortam.core, { constructor: { x: 1 }, toString: true, hasOwnProperty: 1, ['__proto__']: { sync: ['dosyalar'] } });
  await ortam.page.clock.runFor(3000);
  assert.equal(ortam.core.isSonuclari().length, 0, 'no field of the reply is a job');
  await komutla(ortam.page, ortam.core, { sync: ['constructor', 'toString', '__proto__', 'dosyalar'] });
  const rapor = await suret(() => sonRapor('senkron'), { aciklama: 'senkron raporu' });
  assert.deepEqual(rapor.turler.map((t) => [t.kind, t.okunan]),
    [['constructor', 0], ['toString', 0], ['__proto__', 0], ['dosyalar', 2]]);
  await ortam.page.clock.runFor(6000);
  assert.equal(ortam.core.isSonuclari('senkron').length, 1);
  assert.equal(ortam.core.isSonuclari('kanca').length, 0, 'nothing threw');
});

test('the deep scan, automatic scan and document commands are run and answered, never dropped in silence', async () => {
  await ac('/paylasilan.html');
  // A page with neither a case query screen, nor a detail window, nor a case list with view buttons: each
  // job fails, and says so in exactly one report of its own type.
  for (const [komut, tur] of [[{ oto_tarama: { x: 1 } }, 'oto_tarama'], [{ evrak_indir: true }, 'evrak']]) {
    await komutla(ortam.page, ortam.core, komut);
    const rapor = await suret(() => sonRapor(tur), { aciklama: `${tur} raporu` });
    assert.equal(rapor.ok, false, tur);
    assert.ok(typeof rapor.error === 'string' && rapor.error.length > 0, tur);
    assert.equal(ortam.core.isSonuclari(tur).length, 1, tur);
  }
  // The deep scan finds the list but no view button in it: it reports each row it had to skip.
  await komutla(ortam.page, ortam.core, { derin: {} });
  const derin = await suret(() => sonRapor('derin'), { aciklama: 'derin raporu' });
  assert.equal(derin.dosya, 0);
  assert.deepEqual(derin.hatalar, ['satır 1: görüntüle düğmesi bulunamadı, atlandı', 'satır 2: görüntüle düğmesi bulunamadı, atlandı']);
  assert.equal(ortam.core.isSonuclari().length, 3);
});

test('the safety gate refuses view markers beside inflected forbidden verbs and lets the real view button through; the window closes by its own control', async () => {
  await ac('/dugmeler.html');
  await komutla(ortam.page, ortam.core, { derin: { bekleme: 600, turler: ['taraflar'] } });
  const rapor = await suret(() => sonRapor('derin'), { aciklama: 'derin tarama raporu' });
  assert.deepEqual(await ortam.page.evaluate(() => window.__basilan), ['2024/5']);
  assert.deepEqual(rapor.hatalar, [1, 2, 3, 4].map((n) => `satır ${n}: görüntüle düğmesi bulunamadı, atlandı`));
  assert.equal(rapor.dosya, 1);
  assert.equal(rapor.toplam.taraflar, 1);
  assert.equal(await ortam.page.evaluate(() => window.__dosyaKapat === true), false, '"Dosyayı Kapat" is not the close control');
  assert.equal(await ortam.page.evaluate(() => document.getElementById('pencere').style.display), 'none');
});

test('a call to the core that never answers ends at its time limit; the late answer is ignored', async () => {
  const bekleyen = [];
  ortam.core.durum.veri = (govde) => new Promise((r) => {
    bekleyen.push(() => r({ status: 200, json: { read: govde.items.length, saved: govde.items.length } }));
  });
  await ac('/paylasilan.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await until(() => bekleyen.length === 1, { aciklama: 'asılı yükleme' });
  await ortam.page.clock.runFor(29000);
  assert.equal(ortam.core.isSonuclari('senkron').length, 0, 'still within the limit');
  await ortam.page.clock.runFor(1500);
  const rapor = await suret(() => sonRapor('senkron'), { adim: 100, aciklama: 'zaman aşımı raporu' });
  assert.equal(rapor.ok, false);
  assert.equal(rapor.turler[0].ok, false);
  assert.match(rapor.turler[0].error, /30 sn içinde yanıt vermedi/);
  const metin = await durumMetni(ortam.page);
  bekleyen.shift()();
  await ortam.page.clock.runFor(3000);
  // The reader's own send counter: a second report would have been sent the moment the answer was taken.
  assert.equal(await gonderilen(ortam.page, '/uyap/is-sonuc'), 1, 'the late answer makes no second report');
  assert.equal(ortam.core.isSonuclari('senkron').length, 1);
  assert.equal(await durumMetni(ortam.page), metin);
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), false, 'the lock is free again');
});
