'use strict';
// Commands from the core through the 3-second poll, the work mode, the filing form and the error hook.
// Page time is the browser's fake clock throughout.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, ilerle, durumMetni, okuyucuda } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const GOZLEMCI = "Gözlemci modu: UYAP'ta sizin yerinize işlem yapılmaz — dosyayı kendiniz açın, ekrandakiler okunur.";

const ortam = okuyucuOrtami({
  dosyaBasi: async () => {
    ortam.portal.addPage('/iki-liste.html', `<!doctype html><html lang="tr"><body>
      <table id="dosyalar"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
        <tbody><tr><td>2024/1</td><td>Ankara 1. İş Mahkemesi</td></tr></tbody></table>
      <table id="durusmalar"><thead><tr><th>Duruşma Tarihi</th><th>Saat</th></tr></thead>
        <tbody><tr><td>12.05.2025</td><td>10:30</td></tr></tbody></table></body></html>`);
  },
});

async function ac(yol, secenek = { clock: true }) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, secenek));
  await ortam.page.goto(ortam.portal.url(yol));
  await ortam.page.waitForSelector('#mrv-uyap-btn', { state: 'attached' });
}

// Makes the core hold its answers to the row uploads until the test lets them go.
function veriyiTut() {
  const bekleyen = [];
  ortam.core.durum.veri = (govde) => new Promise((r) => {
    bekleyen.push(() => r({ status: 200, json: { read: govde.items.length, saved: govde.items.length } }));
  });
  return { birak: () => { while (bekleyen.length) bekleyen.shift()(); }, sayi: () => bekleyen.length };
}

test('observer mode refuses every command with the exact text; the toolbar button still syncs', async () => {
  const modlar = [
    { ad: 'gözlemci', mod: 'gozlemci' },
    { ad: 'mod okunamadı', mod: null },
    { ad: 'başka bir değer', mod: 'CEKIM' },
  ];
  for (const m of modlar) {
    ortam.core.durum.mod = m.mod;
    ortam.core.sifirla();
    if (ortam.context) await ortam.context.close();
    await ac('/iki-liste.html');
    for (const komut of [{ sync: ['dosyalar'] }, { derin: true }, { oto_tarama: {} }, { evrak_indir: true }, { evrak_paket: 'p1' }]) {
      await ortam.page.evaluate(() => { document.getElementById('mrv-uyap-durum').textContent = ''; });
      await komutla(ortam.page, ortam.core, komut);
      await until(async () => (await durumMetni(ortam.page)) === GOZLEMCI, { aciklama: `${m.ad}: ret metni (${Object.keys(komut)})` });
    }
    assert.equal(ortam.core.veriler().length, 0, m.ad);
    assert.equal(ortam.core.cagrilar('/uyap/evrak/p1/talimat').length, 0, m.ad);
    await ortam.page.click('#mrv-uyap-btn');
    await until(() => ortam.core.isSonuclari('senkron').length === 1, { aciklama: 'düğmeyle senkron' });
    assert.deepEqual(ortam.core.veriler().map((k) => k.govde.kind), ['dosyalar', 'durusmalar'], m.ad);
  }
});

test('acting mode: a reply with sync and a deep scan runs the sync alone; a command runs once', async () => {
  ortam.core.durum.mod = 'cekim';
  await ac('/iki-liste.html');
  await komutla(ortam.page, ortam.core, { sync: ['durusmalar'], derin: true });
  await until(() => ortam.core.isSonuclari('senkron').length === 1, { aciklama: 'senkron raporu' });
  assert.deepEqual(ortam.core.veriler().map((k) => k.govde.kind), ['durusmalar']);
  assert.deepEqual(ortam.core.veriler()[0].govde.items, [{ tarih: '12.05.2025', saat: '10:30', _sira: 0 }]);
  // Later polls find nothing new: the reader keeps no copy of a command.
  await ortam.page.clock.runFor(9000);
  await until(() => ortam.core.cagrilar('/uyap/komut').length >= 4, { aciklama: 'sonraki yoklamalar' });
  assert.equal(ortam.core.isSonuclari('senkron').length, 1);
  assert.equal(ortam.core.isSonuclari('derin').length, 0);
  assert.equal(await ortam.page.locator('#mrv-uyap-durum').innerText(), 'durusmalar: 1 kayıt aktarıldı');
});

test('a command fetched while a job runs is dropped, not kept for later', async () => {
  ortam.core.durum.mod = 'cekim';
  const tut = veriyiTut();
  await ac('/iki-liste.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar'] });
  await until(() => tut.sayi() === 1, { aciklama: 'ilk yükleme' });
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').innerText(), 'Okunuyor…');
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), true);
  await komutla(ortam.page, ortam.core, { sync: ['durusmalar'] });
  await ortam.page.click('#mrv-uyap-btn', { force: true });
  tut.birak();
  await until(() => ortam.core.isSonuclari('senkron').length === 1, { aciklama: 'ilk iş bitti' });
  await ortam.page.clock.runFor(6000);
  await until(() => ortam.core.cagrilar('/uyap/komut').length >= 4, { aciklama: 'sonraki yoklamalar' });
  assert.deepEqual(ortam.core.veriler().map((k) => k.govde.kind), ['dosyalar']);
  assert.equal(ortam.core.isSonuclari('senkron').length, 1);
  await until(() => ortam.page.locator('#mrv-uyap-btn').isEnabled(), { aciklama: 'düğme geri geldi' });
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').innerText(), 'Bu sayfayı senkronize et');
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), false);
});

test('a stop request skips the remaining kinds; the next sync reads them all again', async () => {
  ortam.core.durum.mod = 'cekim';
  const tut = veriyiTut();
  await ac('/iki-liste.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar', 'durusmalar'] });
  await until(() => tut.sayi() === 1, { aciklama: 'ilk yükleme' });
  await komutla(ortam.page, ortam.core, { dur: true });
  await until(async () => (await durumMetni(ortam.page)) === 'Durduruluyor…', { aciklama: 'durduruluyor' });
  tut.birak();
  await until(() => ortam.core.isSonuclari('senkron').length === 1, { aciklama: 'durdurulan iş' });
  assert.deepEqual(ortam.core.isSonuclari('senkron')[0].govde.sonuc.turler.map((t) => t.kind), ['dosyalar']);

  ortam.core.durum.veri = (govde) => ({ status: 200, json: { read: govde.items.length, saved: 0 } });
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar', 'durusmalar'] });
  await until(() => ortam.core.isSonuclari('senkron').length === 2, { aciklama: 'ikinci iş' });
  assert.deepEqual(ortam.core.isSonuclari('senkron')[1].govde.sonuc.turler.map((t) => t.kind), ['dosyalar', 'durusmalar']);
  assert.equal(await durumMetni(ortam.page), 'Bu sayfada tanınan bir liste bulunamadı', 'nothing saved: no kind to name');
});

test('a failed upload names the core\'s reason; the other kinds still run and the button comes back', async () => {
  ortam.core.durum.mod = 'cekim';
  ortam.core.durum.veri = (govde) => (govde.kind === 'dosyalar'
    ? { status: 409, json: { detail: 'Portal kullanıcısı hesapla eşleşmiyor' } }
    : { status: 500, json: {} });
  await ac('/iki-liste.html');
  await komutla(ortam.page, ortam.core, { sync: ['dosyalar', 'durusmalar'] });
  await until(() => ortam.core.isSonuclari('senkron').length === 1, { aciklama: 'senkron raporu' });
  const rapor = ortam.core.isSonuclari('senkron')[0].govde.sonuc;
  assert.equal(rapor.ok, false);
  assert.deepEqual(rapor.hatalar, ['dosyalar: Portal kullanıcısı hesapla eşleşmiyor', 'durusmalar: Ajan hatası 500']);
  // The report goes out first; the toolbar is restored right after it.
  await until(() => ortam.page.locator('#mrv-uyap-btn').isEnabled(), { aciklama: 'düğme geri geldi' });
  assert.equal(await durumMetni(ortam.page), 'Hata: Portal kullanıcısı hesapla eşleşmiyor');
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), false);
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').innerText(), 'Bu sayfayı senkronize et');
});

async function dosyaBilgisi() {
  return ortam.page.evaluate(async () => {
    const f = document.getElementById('dosyaSec').files[0];
    return f ? { ad: f.name, tur: f.type, icerik: [...new Uint8Array(await f.arrayBuffer())] } : null;
  });
}

test('filing form: fields filled, the package file attached, the send button outlined and never pressed', async () => {
  ortam.core.durum.mod = 'cekim';
  // A package is binary: a NUL and bytes that are no UTF-8 text arrive as they are.
  const paket = [0x50, 0x4b, 0x03, 0x04, 0x00, 0xff, 0xfe, 0xed, 0xa0, 0x80, 0x7a];
  ortam.core.durum.dosyalar.set('/uyap/evrak/p1/dosya', Buffer.from(paket));
  ortam.core.durum.talimatlar.set('p1', {
    secililer: { esas_no: '#esas', birim: '', evrak_turu: '##gecersiz', dosya_secici: '#dosyaSec', gonder_dugmesi: '#gonder' },
    etiket_ipuclari: { birim: ['yargı birimi'], evrak_turu: ['evrak türü'] },
    alanlar: { esasNo: '2025/1487', birim: 'ankara 1. asliye', evrakTuru: 'Cevap', dosyaAdi: 'cevap.udf' },
    indirme_yolu: '/uyap/evrak/p1/dosya',
    imzali: true,
  });
  await ac('/form.html', { clock: true });
  await komutla(ortam.page, ortam.core, { evrak_paket: 'p1' });
  await until(async () => (await durumMetni(ortam.page)) === "Form dolduruldu. Kontrol edip GÖNDER'e siz basın.", { aciklama: 'form doldu' });
  assert.deepEqual(await ortam.page.evaluate(() => [
    document.getElementById('esas').value, document.getElementById('birimSec').value, document.getElementById('evrakTur').value,
  ]), ['2025/1487', '17', '3']);
  assert.deepEqual(await dosyaBilgisi(), { ad: 'cevap.udf', tur: 'application/octet-stream', icerik: paket });
  assert.deepEqual(await ortam.page.evaluate(() => window.__olaylar), [
    'esas:input', 'esas:change', 'birimSec:input', 'birimSec:change', 'evrakTur:input', 'evrakTur:change', 'dosyaSec:change',
  ]);
  const gonder = await ortam.page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('gonder'));
    return [s.outlineStyle, s.outlineWidth, s.outlineColor, s.outlineOffset];
  });
  assert.deepEqual(gonder, ['solid', '3px', 'rgb(192, 39, 29)', '2px']);
  await ortam.page.clock.runFor(6000);
  assert.deepEqual(await ortam.page.evaluate(() => window.__gonder), { tik: 0, gonderim: 0 });
  assert.equal(ortam.core.cagrilar('/uyap/is-sonuc').length, 0, 'a form fill is shown, not reported');
});

test('filing form: unsigned package, missing pieces, a file path that leaves the core, a package id the shell refuses', async () => {
  ortam.core.durum.mod = 'cekim';
  const uzunHata = 'Kart PIN girilmedi; '.repeat(10);
  ortam.core.durum.talimatlar.set('p 2', {
    secililer: { esas_no: '#esas', evrak_turu: '#evrakTur' },
    etiket_ipuclari: { birim: ['mahkeme adı'] },
    alanlar: { esasNo: '2025/9', birim: 'Ankara', evrakTuru: 'Bilirkişi Raporu', dosyaAdi: 'x.udf' },
    indirme_yolu: '@127.0.0.1:1/baska',
    imzali: false,
    imza_hatasi: uzunHata,
  });
  await ac('/form.html');
  await komutla(ortam.page, ortam.core, { evrak_paket: 'p 2' });
  const beklenen = "Form kısmen dolduruldu (eksik: birim, evrakTuru, dosya). Kontrol edip GÖNDER'e siz basın." +
    ` ⚠ BU EVRAK E-İMZASIZ hazırlandı (${uzunHata.slice(0, 120)}) — göndermeden ÖNCE portalda kendiniz imzalayın.`;
  await until(async () => (await durumMetni(ortam.page)) === beklenen, { aciklama: 'kısmi form' });
  assert.equal(ortam.core.cagrilar('/uyap/evrak/p%202/talimat').length, 1, 'the package id is one encoded path segment');
  assert.equal(await ortam.page.evaluate(() => document.getElementById('evrakTur').value), '', 'no matching option: selection kept');
  assert.equal(await dosyaBilgisi(), null);
  const renk = await ortam.page.evaluate(() => {
    const d = document.getElementById('mrv-uyap-durum');
    return [d.parentElement.style.background, d.parentElement.style.borderColor, d.style.color];
  });
  assert.deepEqual(renk, ['rgb(254, 226, 226)', 'rgb(179, 18, 47)', 'rgb(127, 29, 29)']);
  assert.equal(await ortam.page.evaluate(() => getComputedStyle(document.getElementById('gonder')).outlineStyle), 'none');
  assert.equal(ortam.core.kayitlar.some((k) => k.yol === '/baska'), false);
  assert.equal(ortam.page.__mrvAjan.mesajlar.some((m) => m.yol.includes('baska')), false, 'not even asked of the shell');
  // An id that would leave its segment once decoded: the shell refuses the message; the reader says so.
  await komutla(ortam.page, ortam.core, { evrak_paket: '../p2' });
  await until(async () => (await durumMetni(ortam.page)) === 'Evrak: yol izinli değil', { aciklama: 'reddedilen paket' });
  assert.deepEqual(ortam.page.__mrvAjan.mesajlar.filter((m) => m.red).map((m) => m.yol), ['/uyap/evrak/..%2Fp2/talimat']);
  assert.equal(ortam.core.kayitlar.some((k) => k.yol.includes('p2')), false);
});

test('error hook: one report per text per 10 s, the portal\'s own errors included, and an error never frees the running job lock', async () => {
  const tut = veriyiTut();
  await ac('/iki-liste.html', { clock: 'durur' });
  // An error thrown in the reader's own world, outside any job.
  const firlat = (metin) => okuyucuda(ortam.page, (m) => { setTimeout(() => { throw new Error(m); }, 0); }, metin);
  // The portal's own error, in the page's world: the page-world part hands it to the reader.
  const sayfaFirlat = (metin) => ortam.page.evaluate((m) => {
    const s = document.createElement('script');
    s.textContent = `throw new Error(${JSON.stringify(m)});`;
    document.body.appendChild(s);
  }, metin);
  const kancalar = () => ortam.core.isSonuclari('kanca').map((k) => k.govde.sonuc.error);

  // A sync whose upload never answers holds the lock.
  await ortam.page.click('#mrv-uyap-btn');
  await ilerle(ortam.page, 100, 50);
  await until(() => tut.sayi() === 1, { aciklama: 'asılı yükleme' });
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), true);

  await sayfaFirlat('portalın kendi hatası');
  await until(() => kancalar().length === 1, { aciklama: 'portalın hatası' });
  const portalin = ortam.core.isSonuclari('kanca')[0].govde.sonuc;
  assert.deepEqual(portalin.hatalar, ['[onerror] portalın kendi hatası']);
  assert.match(portalin.yigin, /^Error: portalın kendi hatası/);
  await firlat('portal bozuk');
  await ortam.page.clock.runFor(10);
  await until(() => kancalar().length === 2, { aciklama: 'okuyucunun hatası' });
  const ikinci = ortam.core.isSonuclari('kanca')[1].govde.sonuc;
  assert.equal(ikinci.ok, false);
  assert.deepEqual(ikinci.hatalar, ['[onerror] portal bozuk']);
  assert.match(ikinci.yigin, /^Error: portal bozuk/);
  // Neither error is the job's: the job still holds the lock, so a second job cannot run beside it.
  assert.equal(await ortam.page.locator('#mrv-uyap-btn').isDisabled(), true);
  await ortam.page.evaluate(() => document.getElementById('mrv-uyap-btn').click());
  await ilerle(ortam.page, 500, 50);
  assert.equal(tut.sayi(), 1, 'no second upload while the first job runs');

  await ortam.page.clock.runFor(5000);
  await firlat('portal bozuk');
  await ortam.page.clock.runFor(10);
  await firlat('başka hata');
  await ortam.page.clock.runFor(10);
  await okuyucuda(ortam.page, () => { Promise.reject(new Error('söz tutulmadı')); });
  await ortam.page.clock.runFor(10);
  await until(() => kancalar().length === 4, { aciklama: 'farklı metinler' });
  await ortam.page.clock.runFor(5000);
  await firlat('portal bozuk');
  await ortam.page.clock.runFor(10);
  await until(() => kancalar().length === 5, { aciklama: '10 s sonra yeniden' });
  assert.deepEqual(kancalar(), [
    '[onerror] portalın kendi hatası', '[onerror] portal bozuk', '[onerror] başka hata',
    '[unhandledrejection] söz tutulmadı', '[onerror] portal bozuk',
  ]);
  tut.birak();
});
