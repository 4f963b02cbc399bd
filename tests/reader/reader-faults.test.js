'use strict';
// Faults of the first reader, each shown with the page that exposed it: pager totals in the library's own
// words, a total belonging to another list, the window token against a page that plants traps, command
// kinds named like Object members, commands not built yet, inflected forbidden verbs on a row's buttons,
// and a core that never answers. Page time is the browser's fake clock.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, durumMetni } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const TUZAK_SAYFASI = `<!doctype html><html lang="tr"><head><script>
  // A page that tries every way to see the reader's requests: accessors on Object.prototype, and
  // replaced fetch, Headers and JSON.
  window.__yakalanan = [];
  const yakala = (v) => { try { window.__yakalanan.push(String(v && typeof v === 'object' ? Object.entries(v).join(';') : v)); } catch (e) {} };
  for (const ad of ['headers', 'method', 'body', 'signal', 'mode', 'credentials', 'window', 'cache', 'redirect',
    'referrer', 'integrity', 'keepalive', 'priority', 'duplex', 'X-MRV-Uyap', 'Content-Type']) {
    Object.defineProperty(Object.prototype, ad, {
      configurable: true,
      get() { yakala(ad); try { yakala(Object.getOwnPropertyDescriptor(this, 'headers') && this.headers); } catch (e) {} return undefined; },
      set(v) { yakala(v); Object.defineProperty(this, ad, { value: v, writable: true, enumerable: true, configurable: true }); },
    });
  }
  const fetch0 = window.fetch;
  window.fetch = function (u, i) { yakala(u); yakala(i && i.headers); return fetch0.apply(this, arguments); };
  const Headers0 = window.Headers;
  window.Headers = function (h) { yakala(h); return new Headers0(h); };
  const set0 = Headers0.prototype.set;
  Headers0.prototype.set = function (k, v) { yakala(k + '=' + v); return set0.call(this, k, v); };
  const yaz0 = JSON.stringify;
  JSON.stringify = function (v) { const s = yaz0.apply(JSON, arguments); yakala(s); return s; };
  Object.keys = ((k0) => function (o) { yakala(o); return k0(o); })(Object.keys);
</script></head><body>
  <table id="dosyalar"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
    <tbody><tr><td>2024/1</td><td>Ankara 1. İş Mahkemesi</td></tr></tbody></table></body></html>`;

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

test('the window token never reaches the page: not through Object.prototype accessors, nor replaced fetch, Headers or JSON', async () => {
  await ac('/tuzak.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await suret(() => sonRapor('senkron'), { aciklama: 'senkron raporu' });
  assert.equal(ortam.core.veriler('dosyalar').length, 1);
  assert.equal(ortam.core.veriler('dosyalar')[0].jetonDogru, true, 'the core still got the token');
  const yakalanan = await ortam.page.evaluate(() => window.__yakalanan.join('\n'));
  assert.ok(yakalanan.length > 0, 'the traps were live');
  assert.equal(yakalanan.includes('gizli-pencere-jetonu-7f3a'), false);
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
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(ortam.core.isSonuclari('senkron').length, 1, 'the late answer makes no second report');
  assert.equal(await durumMetni(ortam.page), metin);
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), false, 'the lock is free again');
});
