'use strict';
// Backup, restore and deletion on the vault page: the export form and its three answers, the restore card's
// visibility, every bad input of the restore form, the upload with its headers, and the guarded deletion.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK, BILINMIYOR_PIN, bekletilen } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };
const ACIK = { unlocked: true };
const PIN = '482915';

async function yedekSekmesi(o) {
  await o.page.click('[data-sekme="yedek"]');
}

async function disaAktarmaAc(o) {
  await yedekSekmesi(o);
  await o.page.click('#tamYedekBolum summary');
}

// The page's own text and everything it logged: a PIN must appear in neither.
async function sayfaMetni(o) {
  return o.deger(() => document.documentElement.outerHTML + '\n' + document.body.innerText);
}

function konsolKaydi(o) {
  const satirlar = [];
  o.page.on('console', (m) => satirlar.push(m.text()));
  return satirlar;
}

// ---- Export ------------------------------------------------------------------------------------------

test('export: each answer draws its own result line, the PIN is sent once and then cleared', async () => {
  const yol = '/Users/avukat/Desktop/Lunvar-kasa-20240401.mrvkasa';
  const durumlar = [
    {
      ad: 'bound', cevap: { yol, boyut: 48234496, belge: 128, eimza_bagli: true, eimza_gerekli: false, eimza_neden: null },
      metin: `Yedek yazıldı: ${yol} (46 MB, 128 belge) — e-imzanıza bağlı: yeni bilgisayarda kartınız + PIN ile açılır.`,
      sinif: 'renk-ok', kalin: [yol, 'e-imzanıza bağlı'],
    },
    {
      ad: 'not bound, documents unknown', cevap: { yol, boyut: 524288, belge: null, eimza_bagli: false },
      metin: `Yedek yazıldı: ${yol} (1 MB, ? belge) — e-imzanıza bağlı değil: yeni bilgisayarda yalnız kasa şifresiyle açılır.`,
      sinif: 'renk-ok', kalin: [yol],
    },
    {
      ad: 'binding required but missing', cevap: { yol, boyut: 1, belge: 3, eimza_gerekli: true },
      metin: `Uyarı: Yedek yazıldı (${yol}) ama e-imzanıza BAĞLANMADI: kartınızı takıp PIN'inizi girerek yeniden dışa aktarın; aksi hâlde yedek yeni bilgisayarda kartınızla açılmaz.`,
      sinif: 'renk-uyari', kalin: [yol, 'e-imzanıza BAĞLANMADI'],
    },
    {
      ad: 'binding failed with a reason', cevap: { yol, boyut: 1, belge: 3, eimza_gerekli: true, eimza_neden: 'Kart okunamadı.' },
      metin: `Uyarı: Yedek yazıldı (${yol}) ama e-imzanıza bağlanamadı: Kart okunamadı.`,
      sinif: 'renk-uyari', kalin: [yol],
    },
    {
      ad: 'a path that looks like markup stays text', cevap: { yol: '<img src=x>', boyut: 0, belge: 0, eimza_bagli: true },
      metin: 'Yedek yazıldı: <img src=x> (0 MB, 0 belge) — e-imzanıza bağlı: yeni bilgisayarda kartınız + PIN ile açılır.',
      sinif: 'renk-ok', kalin: ['<img src=x>', 'e-imzanıza bağlı'],
    },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  const konsol = konsolKaydi(o);
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/tam-yedek', d.cevap) });
    await disaAktarmaAc(o);
    await o.page.fill('#tamYedekPin', PIN);
    await o.page.click('#tamYedekBtn');
    await o.sakin();
    assert.equal(await o.metin('tamYedekSonuc'), d.metin, d.ad);
    assert.equal(await o.deger(() => document.getElementById('tamYedekSonuc').className), `sonuc ${d.sinif}`, d.ad);
    assert.deepEqual(await o.deger(() => [...document.querySelectorAll('#tamYedekSonuc b')].map((b) => b.textContent)), d.kalin, d.ad);
    assert.equal(await o.deger(() => document.querySelector('#tamYedekSonuc img')), null, d.ad);
    const istekler = o.cekirdek.istekleri('POST', '/kasa/tam-yedek');
    assert.equal(istekler.length, 1, d.ad);
    assert.deepEqual(istekler[0].govde, { pin: PIN, profil: 'varsayilan' }, d.ad);
    assert.equal(istekler[0].basliklar['x-mrv-pair'], 'esle-1', d.ad);
    assert.equal(await o.deger(() => document.getElementById('tamYedekPin').value), '', d.ad);
    assert.equal(await o.etkinMi('tamYedekBtn'), true, d.ad);
    assert.equal((await sayfaMetni(o)).includes(PIN), false, d.ad);
  }
  assert.equal(konsol.some((s) => s.includes(PIN)), false);
  await o.kapat();
});

test('export: while it runs the button is disabled and says so; an empty PIN is sent as it is', async () => {
  const o = await tezgah.ac({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/tam-yedek', ASILI) });
  await disaAktarmaAc(o);
  await o.page.click('#tamYedekBtn');
  await o.sakin();
  assert.equal(await o.metin('tamYedekSonuc'), 'Yedek hazırlanıyor… (belge sayısına göre sürebilir)');
  assert.equal(await o.etkinMi('tamYedekBtn'), false);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/tam-yedek')[0].govde, { pin: '', profil: 'varsayilan' });
  await o.kapat();
});

test('export: a 409, a time-out and a lost connection leave the form usable with the PIN cleared', async () => {
  const durumlar = [
    { ad: '409', cevap: { durum: 409, govde: { detail: 'Kasa kilitli; yedek için önce kasayı açın.' } }, metin: 'Hata: Kasa kilitli; yedek için önce kasayı açın.' },
    { ad: '500 without detail', cevap: { durum: 500, govde: 'Internal Server Error' }, metin: 'Hata: HTTP 500' },
    { ad: 'time-out after 20 minutes', cevap: ASILI, bekle: 1200000, metin: 'Hata: ' + BILINMIYOR_PIN },
    { ad: 'connection lost', cevap: KOPUK, metin: 'Hata: ' + BILINMIYOR_PIN },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/tam-yedek', d.cevap) });
    await disaAktarmaAc(o);
    await o.page.fill('#tamYedekPin', PIN);
    await o.page.click('#tamYedekBtn');
    await o.sakin();
    if (d.bekle) {
      await o.ilerle(d.bekle - 1);
      assert.equal(await o.etkinMi('tamYedekBtn'), false, `${d.ad}: still waiting just before the time-out`);
      await o.ilerle(1);
      await o.cekirdek.asililariBirak();
    }
    const metin = await o.metin('tamYedekSonuc');
    if (d.metin instanceof RegExp) assert.match(metin, d.metin, d.ad);
    else assert.equal(metin, d.metin, d.ad);
    assert.equal(await o.deger(() => document.getElementById('tamYedekSonuc').className), 'sonuc renk-risk', d.ad);
    assert.equal(await o.deger(() => document.getElementById('tamYedekPin').value), '', d.ad);
    assert.equal(await o.etkinMi('tamYedekBtn'), true, d.ad);
    assert.equal(await o.deger(() => _yedekAlindiMi()), false, d.ad);
    assert.equal((await sayfaMetni(o)).includes(PIN), false, d.ad);
  }
  await o.kapat();
});

// ---- Restore card visibility ---------------------------------------------------------------------------

test('the restore card shows on the set-up screen, on the lock screen only after "Kartımı kaybettim", never when open', async () => {
  const o = await tezgah.ac({ saglik: { configured: false } });
  assert.equal(await o.gorunurMu('geriYukleKart'), true, 'set-up screen');
  assert.equal(await o.gorunurMu('geriYukleBlok'), false, 'form closed until clicked');
  await o.page.click('#geriYukleLink');
  assert.equal(await o.gorunurMu('geriYukleBlok'), true);
  await o.cevrim(3);
  assert.equal(await o.gorunurMu('geriYukleBlok'), true, 'the poll keeps an opened form open');
  await o.page.click('#geriYukleLink');
  assert.equal(await o.gorunurMu('geriYukleBlok'), false, 'the link toggles');
  await o.page.click('#geriYukleLink');

  // The screen changes to the lock screen: card and form go away.
  o.cekirdek.saglik({});
  o.cekirdek.durum(DIREKT_KENDI_KART);
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['unlock']);
  assert.equal(await o.gorunurMu('geriYukleKart'), false);
  await o.ilerle(800);
  assert.equal(await o.gorunurMu('geriYukleKart'), false, 'the 800 ms check agrees');
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('geriYukleKart'), true, 'offered to whoever says they have a problem');
  assert.equal(await o.gorunurMu('geriYukleBlok'), false);
  await o.page.click('#geriYukleLink');
  assert.equal(await o.gorunurMu('geriYukleBlok'), true);
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('geriYukleKart'), false, 'closing the lost-card block hides it');
  assert.equal(await o.gorunurMu('geriYukleBlok'), false, 'and closes its form');
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('geriYukleKart'), true);

  o.cekirdek.saglik(ACIK);
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.gorunurMu('geriYukleKart'), false, 'never on the open screen');
  await o.ilerle(1600);
  assert.equal(await o.gorunurMu('geriYukleKart'), false);
  await o.kapat();
});

// ---- Restore form ----------------------------------------------------------------------------------------

const YEDEK = Buffer.from('MRVKASA\u0001 şifreli yedek');

async function geriYukleFormu(o) {
  await o.page.click('#geriYukleLink');
}

async function dosyaSec(o, buffer = YEDEK, ad = 'kasa.mrvkasa') {
  await o.page.setInputFiles('#gyDosya', { name: ad, mimeType: 'application/octet-stream', buffer });
}

async function yontemSec(o, yontem) {
  await o.page.selectOption('#gyYontem', yontem);
}

test('restore: every bad input is refused on the page with a clear message and nothing is sent', async () => {
  const durumlar = [
    { ad: 'no file', dosya: null, yontem: 'pin', sifre: '1234', hata: 'Önce .mrvkasa dosyasını seçin.' },
    { ad: 'empty PIN', yontem: 'pin', sifre: '', hata: "Kart PIN'i gerekli." },
    { ad: 'empty password', yontem: 'sifre', sifre: '', hata: 'Kasa şifresi gerekli.' },
    { ad: 'PIN of letters', yontem: 'pin', sifre: 'abcd', hata: "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin." },
    { ad: 'PIN with a letter', yontem: 'pin', sifre: '12a45', hata: "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin." },
    { ad: 'PIN of 9 digits', yontem: 'pin', sifre: '123456789', hata: "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin." },
    { ad: 'PIN of 3 digits', yontem: 'pin', sifre: '123', hata: "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin." },
    { ad: 'PIN of spaces', yontem: 'pin', sifre: '    ', hata: "Kart PIN'i 4-8 haneli sayıdır. Kasa şifresi girecekseniz yöntemi değiştirin." },
    { ad: 'empty file', dosya: Buffer.alloc(0), yontem: 'pin', sifre: '1234', hata: 'Seçilen dosya boş; diğer bilgisayarda aldığınız .mrvkasa dosyasını seçin.' },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    await o.yukle({ saglik: { configured: false } });
    await geriYukleFormu(o);
    if (d.dosya !== null) await dosyaSec(o, d.dosya || YEDEK);
    await yontemSec(o, d.yontem);
    await o.page.fill('#gySifre', d.sifre);
    await o.page.click('#gyBtn');
    await o.sakin();
    assert.equal(await o.metin('gyErr'), d.hata, d.ad);
    assert.equal(await o.metin('gySonuc'), '', d.ad);
    assert.equal(await o.deger(() => document.getElementById('gySifre').value), d.sifre, `${d.ad}: the field keeps what was typed`);
    assert.equal(await o.gorunurMu('geriYukleBlok'), true, d.ad);
    assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle'), [], d.ad);
    assert.equal(await o.etkinMi('gyBtn'), true, d.ad);
  }
  await o.kapat();
});

test('restore: the method sets the label and empties the secret; a numeric password is sent as a password', async () => {
  const o = await tezgah.ac({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Tamam', belge: 1, surum: '3' }) });
  await geriYukleFormu(o);
  assert.equal(await o.metin('gySifreEtiket'), "Kart PIN'i");
  await o.page.fill('#gySifre', '1234');
  await yontemSec(o, 'sifre');
  assert.equal(await o.metin('gySifreEtiket'), 'Kasa şifresi');
  assert.equal(await o.deger(() => document.getElementById('gySifre').value), '');
  await dosyaSec(o);
  await o.page.fill('#gySifre', '123456789');
  await o.page.click('#gyBtn');
  await o.sakin();
  const [istek] = o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle');
  assert.equal(istek.basliklar['x-mrv-yontem'], 'sifre');
  assert.equal(istek.basliklar['x-mrv-sifre-b64'], Buffer.from('123456789').toString('base64'));
  assert.equal(istek.basliklar['x-mrv-pin'], undefined);
  assert.equal(await o.gorunurMu('geriYukleBlok'), false, 'a restore that is done closes its form');
  await geriYukleFormu(o);
  await yontemSec(o, 'pin');
  assert.equal(await o.metin('gySifreEtiket'), "Kart PIN'i");
  await o.kapat();
});

test('restore: the upload carries the file as its body and the secret in its headers', async () => {
  const durumlar = [
    { ad: 'card PIN, trimmed', yontem: 'pin', sifre: ' 123456 ', basliklar: { 'x-mrv-yontem': 'pin', 'x-mrv-pin': '123456' }, yok: ['x-mrv-sifre-b64'] },
    // Header values are Latin-1: a Turkish password travels as the Base64 of its UTF-8 bytes.
    { ad: 'password with Turkish letters', yontem: 'sifre', sifre: 'Şişli-ğı İ', basliklar: { 'x-mrv-yontem': 'sifre', 'x-mrv-sifre-b64': Buffer.from('Şişli-ğı İ', 'utf8').toString('base64') }, yok: ['x-mrv-pin'] },
    { ad: 'password with spaces kept', yontem: 'sifre', sifre: ' a b ', basliklar: { 'x-mrv-sifre-b64': Buffer.from(' a b ').toString('base64') }, yok: ['x-mrv-pin'] },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    await o.yukle({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Yedek geri yüklendi.', belge: 12, surum: '2.4.0' }) });
    await geriYukleFormu(o);
    await dosyaSec(o);
    await yontemSec(o, d.yontem);
    await o.page.fill('#gySifre', d.sifre);
    let dialog = false;
    o.page.once('dialog', (x) => { dialog = true; x.dismiss(); });
    await o.page.click('#gyBtn');
    await o.sakin();
    assert.equal(dialog, false, `${d.ad}: no vault here, no question`);
    const istekler = o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle');
    assert.equal(istekler.length, 1, d.ad);
    const i = istekler[0];
    assert.equal(i.sorgu, '?yeniden=&profil=varsayilan', d.ad);
    assert.equal(i.basliklar['content-type'], 'application/octet-stream', d.ad);
    assert.equal(i.basliklar['x-mrv-pair'], 'esle-1', d.ad);
    for (const [ad, deger] of Object.entries(d.basliklar)) assert.equal(i.basliklar[ad], deger, `${d.ad}: ${ad}`);
    for (const ad of d.yok) assert.equal(i.basliklar[ad], undefined, `${d.ad}: no ${ad}`);
    assert.deepEqual(i.govdeBaytlari, YEDEK, d.ad);
    assert.equal(await o.metin('gySonuc'), 'Yedek geri yüklendi. (12 belge, sürüm 2.4.0)', d.ad);
    assert.equal(await o.metin('gyErr'), '', d.ad);
  }
  await o.kapat();
});

// On the lock screen: opens the restore form, fills it, presses the button and cancels the question;
// returns the question.
async function geriYuklemeSorusu(o) {
  await o.page.click('#kurtarLink');
  await geriYukleFormu(o);
  await dosyaSec(o);
  await o.page.fill('#gySifre', '1234');
  let gorulen = '';
  o.page.once('dialog', (x) => { gorulen = x.message(); x.dismiss(); });
  await o.page.click('#gyBtn');
  await o.sakin();
  return gorulen;
}

test('restore: with a vault here it asks first; cancelling sends nothing, agreeing sends yeniden=1', async () => {
  const soru = "Bu bilgisayarda kurulu bir kasa var. Yedek onun YERİNE geçecek (mevcut kasa 'eski-…' klasörüne taşınır, silinmez). Devam?";
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Tamam', belge: 1, surum: '2' }) });
  assert.equal(await geriYuklemeSorusu(o), soru);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle'), [], 'cancelled: nothing sent');
  assert.equal(await o.metin('gyErr'), '');
  assert.equal(await o.metin('gySonuc'), '');
  assert.equal(await o.deger(() => document.getElementById('gySifre').value), '1234', 'nothing lost');
  assert.equal(await o.etkinMi('gyBtn'), true);

  o.page.once('dialog', (x) => x.accept());
  await o.page.click('#gyBtn');
  await o.sakin();
  const istekler = o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle');
  assert.equal(istekler.length, 1);
  assert.equal(istekler[0].sorgu, '?yeniden=1&profil=varsayilan');
  assert.equal(await o.metin('gySonuc'), 'Tamam (1 belge, sürüm 2)');
  await o.kapat();
});

test('restore: the question names the owner of the vault set aside when the list names one', async () => {
  const durumlar = [
    { ad: 'owner named', sahip: 'Ayşe Yılmaz', giris: 'Bu bilgisayarda kurulu bir kasa var (Ayşe Yılmaz).' },
    { ad: 'no owner in the list', sahip: undefined, giris: 'Bu bilgisayarda kurulu bir kasa var.' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      durum: DIREKT_KENDI_KART,
      hazirla: (c) => c.ayarla('GET /kasa/profiller', { profiller: [{ profil: 'varsayilan', kurulu: true, aktif: true, kart_sahibi: d.sahip }] }),
    });
    assert.equal(await geriYuklemeSorusu(o), `${d.giris} Yedek onun YERİNE geçecek (mevcut kasa 'eski-…' klasörüne taşınır, silinmez). Devam?`, d.ad);
  }
  await o.kapat();
});

test('restore: a failing health read before the upload is ignored', async () => {
  const o = await tezgah.ac({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Tamam', belge: 0, surum: '1' }) });
  await geriYukleFormu(o);
  await dosyaSec(o);
  await o.page.fill('#gySifre', '1234');
  o.cekirdek.ayarla('GET /health', KOPUK);
  await o.page.click('#gyBtn');
  await o.sakin();
  const istekler = o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle');
  assert.equal(istekler.length, 1);
  assert.equal(istekler[0].sorgu, '?yeniden=&profil=varsayilan');
  assert.equal(await o.metin('gySonuc'), 'Tamam (0 belge, sürüm 1)');
  await o.kapat();
});

test('restore: error answers and transport failures show in the error line and empty the result', async () => {
  const durumlar = [
    { ad: '413 with detail', cevap: { durum: 413, govde: { detail: 'Yedek dosyası çok büyük.' } }, hata: 'Yedek dosyası çok büyük.' },
    { ad: '413 without detail', cevap: { durum: 413, govde: '' }, hata: 'HTTP 413' },
    { ad: '500 with detail object', cevap: { durum: 500, govde: { detail: { kod: 'YEDEK_BOZUK', mesaj: 'Yedek doğrulanamadı.' } } }, hata: 'Yedek doğrulanamadı.' },
    { ad: '500 with detail.message', cevap: { durum: 500, govde: { detail: { message: 'internal' } } }, hata: 'internal' },
    { ad: '500 not JSON', cevap: { durum: 500, govde: '<html>Internal Server Error</html>' }, hata: 'HTTP 500' },
    { ad: '403 with detail', cevap: { durum: 403, govde: { detail: 'PIN hatalı.' } }, hata: 'PIN hatalı.' },
    // The vault may have been replaced already: sending the same file again takes a new choice of it.
    { ad: 'connection lost', cevap: KOPUK, hata: BILINMIYOR_PIN, dosyaKalir: false },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    await o.yukle({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', d.cevap) });
    await geriYukleFormu(o);
    await dosyaSec(o);
    await o.page.fill('#gySifre', '1234');
    await o.page.click('#gyBtn');
    await o.sakin();
    const hata = await o.metin('gyErr');
    if (d.hata instanceof RegExp) assert.match(hata, d.hata, d.ad);
    else assert.equal(hata, d.hata, d.ad);
    assert.equal(await o.metin('gySonuc'), '', d.ad);
    assert.equal(await o.deger(() => document.getElementById('gySifre').value), '', `${d.ad}: the secret was used`);
    assert.equal(await o.deger(() => document.getElementById('gyDosya').files.length), d.dosyaKalir === false ? 0 : 1, `${d.ad}: the file stays chosen`);
    assert.equal(await o.etkinMi('gyBtn'), true, d.ad);
  }
  await o.kapat();
});

test('restore: while the upload runs the result says so, the button waits, a second press sends nothing, and after twenty minutes the outcome is unknown', async () => {
  const o = await tezgah.ac({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', ASILI) });
  await geriYukleFormu(o);
  await dosyaSec(o);
  await o.page.fill('#gySifre', '1234');
  await o.page.click('#gyBtn');
  await o.sakin();
  assert.equal(await o.metin('gySonuc'), 'Yedek doğrulanıyor ve açılıyor…');
  assert.equal(await o.etkinMi('gyBtn'), false);
  await o.deger(() => geriYukle());
  assert.equal(o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle').length, 1);
  // A core that took the file and never answers: as long as an export may take, then the outcome is unknown
  // (the vault may have been replaced already) and the state is read again.
  await o.ilerle(120000);
  assert.equal(await o.metin('gySonuc'), 'Yedek doğrulanıyor ve açılıyor…', 'two minutes are not enough for a large backup');
  await o.ilerle(1200000 - 120000 - 1);
  assert.equal(await o.metin('gySonuc'), 'Yedek doğrulanıyor ve açılıyor…');
  assert.equal(await o.deger(() => window._kartIslemi), true, 'a PIN restore is a card operation');
  await o.ilerle(1);
  assert.equal(await o.metin('gySonuc'), '');
  assert.equal(await o.metin('gyErr'), BILINMIYOR_PIN);
  assert.equal(await o.etkinMi('gyBtn'), true);
  assert.equal(await o.deger(() => window._kartIslemi), false);
  await o.kapat();
});

test('restore: a large file is sent as it is, never read into a string first', async () => {
  const buyuk = Buffer.alloc(3 * 1024 * 1024, 0x5a);
  // Every way of reading a file into the page throws: the upload must not need any of them.
  const okumaYasak = () => {
    window.__okumalar = [];
    const yasak = (ad) => function () { window.__okumalar.push(ad); throw new Error(`${ad} yasak`); };
    for (const ad of ['text', 'arrayBuffer', 'stream', 'bytes']) Blob.prototype[ad] = yasak(`Blob.${ad}`);
    for (const ad of ['readAsText', 'readAsArrayBuffer', 'readAsDataURL', 'readAsBinaryString']) FileReader.prototype[ad] = yasak(`FileReader.${ad}`);
  };
  const o = await tezgah.ac({ saglik: { configured: false }, betik: okumaYasak, hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Tamam', belge: 5, surum: '2' }) });
  await geriYukleFormu(o);
  await dosyaSec(o, buyuk);
  await o.page.fill('#gySifre', '1234');
  await o.page.click('#gyBtn');
  await o.sakin();
  assert.deepEqual(await o.deger(() => window.__okumalar), []);
  const [istek] = o.cekirdek.istekleri('POST', '/kasa/tam-geri-yukle');
  assert.equal(istek.govdeBaytlari.length, buyuk.length);
  assert.equal(istek.govdeBaytlari.equals(buyuk), true);
  assert.equal(await o.metin('gySonuc'), 'Tamam (5 belge, sürüm 2)');
  await o.kapat();
});

// ---- Deletion -------------------------------------------------------------------------------------------

async function silmeAc(o) {
  await yedekSekmesi(o);
  await o.page.click('#kasaSilBolum summary');
}

async function silmeDoldur(o, { yazi = '', pin = '', yedeksiz = false }) {
  await o.page.fill('#kasaSilYazi', yazi);
  await o.page.fill('#kasaSilKanit', pin);
  await o.page.setChecked('#kasaSilYedeksiz', yedeksiz);
}

test('deletion: the button is enabled only by the word, a backup decision and the PIN together', async () => {
  const durumlar = [
    { yazi: 'SİL', pin: '1234', yedeksiz: true, etkin: true },
    { yazi: 'SIL', pin: '1234', yedeksiz: true, etkin: true },
    { yazi: '  SİL ', pin: '1234', yedeksiz: true, etkin: true },
    { yazi: 'sil', pin: '1234', yedeksiz: true, etkin: false },
    { yazi: 'Sil', pin: '1234', yedeksiz: true, etkin: false },
    { yazi: 'SİLME', pin: '1234', yedeksiz: true, etkin: false },
    { yazi: 'S İ L', pin: '1234', yedeksiz: true, etkin: false },
    { yazi: '', pin: '1234', yedeksiz: true, etkin: false },
    { yazi: 'SİL', pin: '', yedeksiz: true, etkin: false },
    { yazi: 'SİL', pin: '   ', yedeksiz: true, etkin: false },
    { yazi: 'SİL', pin: '1234', yedeksiz: false, etkin: false },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  await silmeAc(o);
  assert.equal(await o.etkinMi('kasaSilBtn'), false, 'disabled at first');
  for (const d of durumlar) {
    await silmeDoldur(o, d);
    assert.equal(await o.etkinMi('kasaSilBtn'), d.etkin, JSON.stringify(d));
    if (!d.etkin) {
      await o.deger(() => { document.getElementById('kasaSilBtn').click(); return kasaSil(); });
      await o.sakin();
      assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/sil'), [], `${JSON.stringify(d)}: a disabled button sends nothing`);
      assert.equal(await o.metin('kasaSilSonuc'), '', JSON.stringify(d));
    }
  }
  await o.kapat();
});

// A file that the page itself says "kartınızla açılmaz" is no backup of a card-bound vault.
test('deletion: only an export the card opens (or of a vault that needs no card) counts as the backup decision', async () => {
  const durumlar = [
    { ad: 'bound', cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_bagli: true }, alindi: true },
    { ad: 'the vault needs no card binding', cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_bagli: false, eimza_gerekli: false }, alindi: true },
    { ad: 'written, binding missing', cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_gerekli: true }, alindi: false },
    { ad: 'written, binding failed', cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_neden: 'Kart yok.' }, alindi: false },
    { ad: 'written, nothing said about the binding', cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1 }, alindi: false },
    { ad: 'error', cevap: { durum: 409, govde: { detail: 'Kasa kilitli.' } }, alindi: false },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => { c.ayarla('POST /kasa/tam-yedek', d.cevap); c.ayarla('POST /kasa/sil', { ok: true }); } });
    await disaAktarmaAc(o);
    await o.page.click('#kasaSilBolum summary');
    await silmeDoldur(o, { yazi: 'SİL', pin: '1234' });
    assert.equal(await o.etkinMi('kasaSilBtn'), false, d.ad);
    await o.page.click('#tamYedekBtn');
    await o.sakin();
    await o.ilerle(1000);
    assert.equal(await o.deger(() => _yedekAlindiMi()), d.alindi, d.ad);
    assert.equal(await o.etkinMi('kasaSilBtn'), d.alindi, d.ad);
    if (d.alindi) {
      await o.page.click('#kasaSilBtn');
      await o.sakin();
      assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/sil')[0].govde, { onay_metni: 'SİL', yedek_karari: 'alindi', pin: '1234', profil: 'varsayilan' }, d.ad);
    }
  }
  await o.kapat();
});

test('deletion: success clears the word and the PIN and the set-up screen follows', async () => {
  const o = await tezgah.ac({ saglik: ACIK });
  o.cekirdek.ayarla('POST /kasa/sil', () => { o.cekirdek.saglik({ configured: false, unlocked: false }); return { ok: true }; });
  await silmeAc(o);
  await silmeDoldur(o, { yazi: ' SIL ', pin: ' 1234 ', yedeksiz: true });
  await o.page.click('#kasaSilBtn');
  await o.sakin();
  const istekler = o.cekirdek.istekleri('POST', '/kasa/sil');
  assert.equal(istekler.length, 1);
  assert.deepEqual(istekler[0].govde, { onay_metni: 'SIL', yedek_karari: 'yedeksiz', pin: '1234', profil: 'varsayilan' });
  assert.equal(istekler[0].basliklar['x-mrv-pair'], 'esle-1');
  assert.equal(await o.metin('kasaSilSonuc'), 'Lunvar silindi. Yeni hesabınızla kurulum yapabilirsiniz.');
  assert.equal(await o.deger(() => document.getElementById('kasaSilSonuc').className), 'sonuc renk-ok');
  assert.equal(await o.deger(() => document.getElementById('kasaSilYazi').value), '');
  assert.equal(await o.deger(() => document.getElementById('kasaSilKanit').value), '');
  assert.equal(await o.etkinMi('kasaSilBtn'), false);
  assert.deepEqual(await o.ekran(), ['setup']);
  await o.kapat();
});

test('deletion: a refusal or a time-out keeps the word and the decision and clears the PIN; only a refusal says "SİLİNMEDİ"', async () => {
  const RISK = 'sonuc renk-risk';
  const durumlar = [
    { ad: '403', cevap: { durum: 403, govde: { detail: 'Silme için yalnız e-imza kartı PIN\'i kanıt olarak kabul edilir.' } }, metin: "Kasa SİLİNMEDİ: Silme için yalnız e-imza kartı PIN'i kanıt olarak kabul edilir.", sinif: RISK },
    { ad: '403 with detail object', cevap: { durum: 403, govde: { detail: { kod: 'PIN_HATALI', mesaj: 'PIN hatalı.' } } }, metin: 'Kasa SİLİNMEDİ: PIN hatalı.', sinif: RISK },
    // Deleted or not, nobody knows: "SİLİNMEDİ" would invite a second PIN.
    { ad: 'time-out', cevap: ASILI, bekle: 120000, metin: BILINMIYOR_PIN, sinif: 'sonuc renk-uyari' },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/sil', d.cevap) });
    await silmeAc(o);
    await silmeDoldur(o, { yazi: 'SİL', pin: '1234', yedeksiz: true });
    await o.page.click('#kasaSilBtn');
    await o.sakin();
    assert.equal(await o.metin('kasaSilSonuc'), d.bekle ? 'Siliniyor…' : d.metin, d.ad);
    if (d.bekle) {
      assert.equal(await o.etkinMi('kasaSilBtn'), false, `${d.ad}: one deletion at a time`);
      await o.ilerle(d.bekle - 1);
      assert.equal(await o.metin('kasaSilSonuc'), 'Siliniyor…', d.ad);
      await o.ilerle(1);
      await o.cekirdek.asililariBirak();
      assert.equal(await o.metin('kasaSilSonuc'), d.metin, d.ad);
    }
    assert.equal(await o.deger(() => document.getElementById('kasaSilSonuc').className), d.sinif, d.ad);
    assert.equal(await o.deger(() => document.getElementById('kasaSilYazi').value), 'SİL', d.ad);
    assert.equal(await o.deger(() => document.getElementById('kasaSilYedeksiz').checked), true, d.ad);
    assert.equal(await o.deger(() => document.getElementById('kasaSilKanit').value), '', `${d.ad}: the PIN never lingers`);
    assert.equal(await o.etkinMi('kasaSilBtn'), false, `${d.ad}: a new PIN is needed`);
    assert.deepEqual(await o.ekran(), ['opened'], d.ad);
    assert.equal(o.cekirdek.istekleri('POST', '/kasa/sil').length, 1, d.ad);
  }
  await o.kapat();
});

// ---- The backup decision tells only the truth ------------------------------------------------------------

const ARTIFAKTLAR = require('node:path').join(__dirname, 'artifacts');
const GECERSIZ = 'Hata: Çekirdek geçersiz yanıt verdi';
const YOLSUZ = 'Hata: Yedek yazılamadı — çekirdek yazılan dosyanın yerini bildirmedi.';

test('deletion: an export that wrote nothing is never a backup, whatever its answer says', async () => {
  const durumlar = [
    { ad: 'error whose text speaks of the backup', cevap: { durum: 507, govde: { detail: 'Yedek yazılamadı: disk dolu.' } }, metin: 'Hata: Yedek yazılamadı: disk dolu.' },
    { ad: 'empty body', cevap: { durum: 200, govde: '' }, metin: GECERSIZ },
    { ad: 'null', cevap: { durum: 200, govde: 'null' }, metin: GECERSIZ },
    { ad: 'a list', cevap: { durum: 200, govde: '[]' }, metin: GECERSIZ },
    { ad: 'a string', cevap: { durum: 200, govde: '"tamam"' }, metin: GECERSIZ },
    { ad: '{}', cevap: {}, metin: YOLSUZ },
    { ad: 'empty path', cevap: { yol: '', boyut: 1, belge: 1, eimza_bagli: true }, metin: YOLSUZ },
    { ad: 'path not a string', cevap: { yol: 7, boyut: 1 }, metin: YOLSUZ },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => { c.ayarla('POST /kasa/tam-yedek', d.cevap); c.ayarla('POST /kasa/sil', { ok: true }); } });
    await disaAktarmaAc(o);
    await o.page.fill('#tamYedekPin', PIN);
    await o.page.click('#tamYedekBtn');
    await o.sakin();
    await o.ilerle(2000);
    assert.equal(await o.metin('tamYedekSonuc'), d.metin, d.ad);
    assert.equal(await o.deger(() => document.getElementById('tamYedekSonuc').className), 'sonuc renk-risk', d.ad);
    await o.page.click('#kasaSilBolum summary');
    await silmeDoldur(o, { yazi: 'SİL', pin: '1234' });
    assert.equal(await o.etkinMi('kasaSilBtn'), false, `${d.ad}: no backup, no deletion without the box`);
    if (d.ad === 'error whose text speaks of the backup') {
      await o.page.screenshot({ path: require('node:path').join(ARTIFAKTLAR, 'deletion-after-failed-export.png'), fullPage: true });
    }
    await silmeDoldur(o, { yazi: 'SİL', pin: '1234', yedeksiz: true });
    await o.page.click('#kasaSilBtn');
    await o.sakin();
    assert.equal(o.cekirdek.istekleri('POST', '/kasa/sil')[0].govde.yedek_karari, 'yedeksiz', d.ad);
  }
  await o.kapat();
});

test('deletion: the backup decision belongs to one vault and one opening; the box unticks after a deletion', async () => {
  const ALINAN_YEDEK = { yol: '/d/a.mrvkasa', boyut: 1, belge: 1, eimza_bagli: true };
  const o = await tezgah.ac({
    saglik: ACIK,
    hazirla: (c) => {
      c.ayarla('POST /kasa/tam-yedek', ALINAN_YEDEK);
      c.ayarla('POST /kasa/aktif', { ok: true });
      c.ayarla('POST /kasa/sil', () => { c.saglik({ configured: false, unlocked: false }); return { ok: true }; });
    },
  });
  const yedekAl = async () => {
    await disaAktarmaAc(o);
    await o.page.click('#tamYedekBtn');
    await o.sakin();
  };
  const silmeHazir = async (yedeksiz) => {
    if (!(await o.deger(() => document.getElementById('kasaSilBolum').open))) await o.page.click('#kasaSilBolum summary');
    await silmeDoldur(o, { yazi: 'SİL', pin: '1234', yedeksiz });
    return o.etkinMi('kasaSilBtn');
  };

  // Vault A backed up; the card takes the window to vault B, which is open too.
  await yedekAl();
  assert.equal(await silmeHazir(false), true, 'A was backed up');
  await o.deger(() => profileGec('mehmetkaya'));
  await o.sakin();
  assert.deepEqual(await o.ekran(), ['opened']);
  await yedekSekmesi(o);
  assert.equal(await silmeHazir(false), false, 'B was not');

  // Lock and open again: a new opening, no decision.
  await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/tam-yedek', ALINAN_YEDEK) });
  await yedekAl();
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  await yedekSekmesi(o);
  assert.equal(await silmeHazir(false), false, 'an earlier opening');

  // Delete with the box ticked; a new vault in the same session starts with the box unticked.
  await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /kasa/sil', () => { c.saglik({ configured: false }); return { ok: true }; }) });
  await yedekSekmesi(o);
  assert.equal(await silmeHazir(true), true);
  await o.page.click('#kasaSilBtn');
  await o.sakin();
  assert.equal(await o.deger(() => document.getElementById('kasaSilYedeksiz').checked), false, 'unticked after the deletion');
  assert.deepEqual(await o.ekran(), ['setup']);
  o.cekirdek.saglik({ configured: true, unlocked: true });
  await o.cevrim();
  await yedekSekmesi(o);
  assert.equal(await silmeHazir(false), false, 'the new vault has no backup');
  await o.kapat();
});

test('export with a PIN and deletion are card operations: no card scan beside them', async () => {
  const durumlar = [
    { ad: 'export with PIN', yol: '/kasa/tam-yedek', basla: async (o) => { await disaAktarmaAc(o); await o.page.fill('#tamYedekPin', PIN); await o.page.click('#tamYedekBtn'); } },
    { ad: 'deletion', yol: '/kasa/sil', basla: async (o) => { await silmeAc(o); await silmeDoldur(o, { yazi: 'SİL', pin: '1234', yedeksiz: true }); await o.page.click('#kasaSilBtn'); } },
  ];
  const o = await tezgah.ac({ saglik: ACIK });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla(`POST ${d.yol}`, ASILI) });
    await d.basla(o);
    await o.sakin();
    const once = o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length;
    await o.cevrim(2);
    assert.equal(await o.deger(() => window._kartIslemi), true, d.ad);
    assert.equal(o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length, once, `${d.ad}: no card scan`);
    // No vault switch while it runs.
    assert.equal(await o.deger(() => profileGec('x').then(() => 'gecti', (e) => e.message)), 'Kart işlemi sürüyor; bitince tekrar deneyin.', d.ad);
  }
  await o.kapat();
});

// ---- Long work shows its progress and its outcome stays in view --------------------------------------------

test('export and restore show the time they have been running, and nothing once they end', async () => {
  const durumlar = [
    {
      ad: 'export', yol: 'POST /kasa/tam-yedek', satir: 'tamYedekSure', saglik: ACIK, cevap: { yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_bagli: true },
      basla: async (o) => { await disaAktarmaAc(o); await o.page.fill('#tamYedekPin', PIN); await o.page.click('#tamYedekBtn'); },
    },
    {
      ad: 'restore', yol: 'POST /kasa/tam-geri-yukle', satir: 'gySure', saglik: { configured: false }, cevap: { mesaj: 'Tamam', belge: 1, surum: '2' },
      basla: async (o) => { await geriYukleFormu(o); await dosyaSec(o); await o.page.fill('#gySifre', '1234'); await o.page.click('#gyBtn'); },
    },
  ];
  const o = await tezgah.ac({});
  const gorulen = {};
  for (const d of durumlar) {
    const tut = bekletilen();
    await o.yukle({ saglik: d.saglik, hazirla: (c) => c.ayarla(d.yol, tut) });
    await d.basla(o);
    await o.sakin();
    const satir = async () => ((await o.gorunurMu(d.satir)) ? o.metin(d.satir) : null);
    const anlar = [await satir()];
    await o.ilerle(5000);
    anlar.push(await satir());
    await o.ilerle(60000);
    anlar.push(await satir());
    await o.ilerle(19 * 60000 - 65000);
    anlar.push(await satir());
    tut.birak(d.cevap);
    await o.sakin();
    anlar.push(await satir());
    gorulen[d.ad] = anlar;
  }
  const beklenen = [null, 'Geçen süre: 5 sn', 'Geçen süre: 1 dk 05 sn', 'Geçen süre: 19 dk 00 sn', null];
  assert.deepEqual(gorulen, { export: beklenen, restore: beklenen });
  await o.kapat();
});

test('a restore\'s result stays in view until the restored vault is opened, however the screens follow', async () => {
  const SONUC = 'Yedek geri yüklendi; kasa kilitli. (12 belge, sürüm 2.4.0)';
  const durumlar = [
    { ad: 'the core serves the restored vault at once', yeniden: false },
    { ad: 'the core restarts before it answers again', yeniden: true },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      saglik: { configured: false },
      hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', () => {
        if (d.yeniden) c.ayarla('GET /health', KOPUK);
        else c.saglik({ configured: true });
        return { mesaj: 'Yedek geri yüklendi; kasa kilitli.', belge: 12, surum: '2.4.0' };
      }),
    });
    await geriYukleFormu(o);
    await dosyaSec(o);
    await o.page.fill('#gySifre', '1234');
    await o.page.click('#gyBtn');
    await o.sakin();
    if (d.yeniden) {
      await o.cevrim();
      o.cekirdek.saglik({ configured: true });
    }
    const gorunuyor = () => o.deger((t) => document.body.innerText.includes(t), SONUC);
    for (let i = 1; i <= 4; i++) {
      await o.cevrim();
      assert.equal(await gorunuyor(), true, `${d.ad}: after ${i * 3} s`);
    }
    assert.deepEqual(await o.ekran(), ['unlock'], d.ad);
    assert.equal(await o.deger(() => document.getElementById('gyDosya').files.length), 0, `${d.ad}: the file is not offered for a second restore`);
    o.cekirdek.saglik({ configured: true, unlocked: true });
    await o.cevrim();
    assert.equal(await gorunuyor(), false, `${d.ad}: gone once the restored vault is open`);
  }
  await o.kapat();
});
