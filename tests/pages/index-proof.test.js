'use strict';
// No success without proof, and no secret left where the lawyer cannot see it: an answer that proves
// nothing never reads as done, an outcome nobody knows is called unknown (never "PIN gönderilmedi" or
// "SİLİNMEDİ"), a health answer without its booleans chooses no screen, a failed lock is told, a slow status
// read leaves the PIN field alone, and whatever hides a secret field empties it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK, SONUC_BILINMIYOR, BILINMIYOR_PIN } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const AYSE = 'CN=Ayşe Yılmaz,SERIALNUMBER=11111111110,C=TR';
const DIREKT = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: AYSE };
const PIN = '482915';

async function dosyaSec(o) {
  await o.page.setInputFiles('#gyDosya', { name: 'kasa.mrvkasa', mimeType: 'application/octet-stream', buffer: Buffer.from('MRVKASA1') });
}

// Each action: how to reach it, the request it makes, and the lines that would claim success.
const ISLEMLER = [
  {
    ad: 'restore', yol: 'POST /kasa/tam-geri-yukle', saglik: { configured: false },
    yap: async (o) => {
      await o.page.click('#geriYukleLink');
      await dosyaSec(o);
      await o.page.fill('#gySifre', '1234');
      await o.page.click('#gyBtn');
    },
    hata: 'gyErr', basari: ['gySonuc'], onSaglik: 1, // the existing-vault check before the upload
  },
  {
    ad: 'bind', yol: 'POST /eimza5975/kasa-bagla', saglik: { unlocked: true },
    durum: { bagli: false, servis: true, kart: 'k', kartlar: [{ sertifika_id: 's1', sahip: AYSE }] },
    yap: async (o) => {
      await o.page.fill('#bpin', PIN);
      await o.page.click('#baglaBtn');
    },
    hata: 'baglaErr', basari: ['baglaSonuc'], onSaglik: 0,
  },
  {
    ad: 'delete', yol: 'POST /kasa/sil', saglik: { unlocked: true },
    yap: async (o) => {
      await o.page.click('[data-sekme="yedek"]');
      await o.page.click('#kasaSilBolum summary');
      await o.page.check('#kasaSilYedeksiz');
      await o.page.fill('#kasaSilKanit', PIN);
      await o.page.fill('#kasaSilYazi', 'SİL');
      await o.page.click('#kasaSilBtn');
    },
    hata: 'kasaSilSonuc', basari: [], onSaglik: 0,
  },
  {
    ad: 'unlock', yol: 'POST /eimza5975/unlock', durum: DIREKT,
    yap: async (o) => {
      await o.page.fill('#epin', PIN);
      await o.page.click('#acBtn');
    },
    hata: 'acErr', basari: [], onSaglik: 0,
  },
];

const KANITSIZ = [
  { ad: 'text', cevap: { durum: 200, govde: 'OK' } },
  { ad: '{}', cevap: {} },
  { ad: 'HTML', cevap: { durum: 200, govde: '<html><body>Tamam</body></html>' } },
];

test('an answer without its proof field is no success: the outcome is called unknown and the state read again', async () => {
  const o = await tezgah.ac({});
  for (const islem of ISLEMLER) {
    for (const k of KANITSIZ) {
      const ad = `${islem.ad} × ${k.ad}`;
      await o.yukle({ saglik: islem.saglik, durum: islem.durum, hazirla: (c) => c.ayarla(islem.yol, k.cevap) });
      const saglikOnce = o.cekirdek.istekleri('GET', '/health').length;
      await islem.yap(o);
      await o.sakin();
      assert.equal(o.cekirdek.istekler.filter((i) => `${i.yontem} ${i.yol}` === islem.yol).length, 1, ad);
      const hata = await o.metin(islem.hata);
      assert.ok(hata.startsWith(SONUC_BILINMIYOR), `${ad}: ${hata}`);
      assert.doesNotMatch(hata, /PIN gönderilmedi|SİLİNMEDİ/, ad);
      for (const id of islem.basari) assert.equal(await o.metin(id), '', `${ad}: ${id}`);
      assert.doesNotMatch(await o.deger(() => document.body.innerText), /silindi|bağlandı|geri yüklendi/i, ad);
      // The clock stands still: only the page's own reaction reads the state again.
      assert.ok(o.cekirdek.istekleri('GET', '/health').length > saglikOnce + islem.onSaglik, `${ad}: the state is read again`);
    }
  }
  await o.kapat();
});

// A reset may come after the core read the PIN. (Unlock and create: index-unlock.test.js; the deletion's
// time-out: index-backup.test.js.)
test('a PIN request whose connection is lost: unknown, never "PIN gönderilmedi" or "SİLİNMEDİ"', async () => {
  const durumlar = [
    { ad: 'delete', islem: ISLEMLER[2] },
    { ad: 'bind', islem: ISLEMLER[1] },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: d.islem.saglik, durum: d.islem.durum, hazirla: (c) => c.ayarla(d.islem.yol, KOPUK) });
    await d.islem.yap(o);
    await o.sakin();
    assert.equal(await o.metin(d.islem.hata), BILINMIYOR_PIN, d.ad);
  }
  await o.kapat();
});

test('a deletion the core calls done while the vault stays open is not called done', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, hazirla: (c) => c.ayarla('POST /kasa/sil', { ok: true }) });
  await ISLEMLER[2].yap(o);
  await o.sakin();
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.metin('kasaSilSonuc'), 'Çekirdek kasanın silindiğini bildirdi, ama kasa hâlâ açık görünüyor: silme doğrulanamadı.');
  await o.kapat();
});

test('a health answer without its booleans is a failed probe: no set-up screen for an existing vault', async () => {
  const durumlar = [
    { ad: '{}', saglik: {} },
    { ad: 'configured as text', saglik: { configured: 'true', unlocked: false } },
    { ad: 'unlocked missing', saglik: { configured: true } },
  ];
  const o = await tezgah.ac({ durum: DIREKT });
  assert.deepEqual(await o.ekran(), ['unlock']);
  for (const d of durumlar) {
    o.cekirdek.ayarla('GET /health', d.saglik);
    await o.cevrim();
    assert.deepEqual(await o.ekran(), ['unlock'], d.ad);
    assert.equal(await o.metin('stat'), 'Uygulama başlatılıyor…', d.ad);
    o.cekirdek.saglik({});
    await o.cevrim();
  }
  await o.kapat();
});

test('a failed lock says so, and the lock waits while an export runs', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, hazirla: (c) => c.ayarla('POST /lock', { durum: 500, govde: { detail: 'Kasa meşgul.' } }) });
  await o.page.click('#kilitleBtn');
  await o.sakin();
  assert.equal(await o.metin('kilitleErr'), 'Kasa kilitlenemedi: Kasa meşgul.');

  o.cekirdek.ayarla('POST /kasa/tam-yedek', ASILI);
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#tamYedekBolum summary');
  await o.page.click('#tamYedekBtn');
  await o.sakin();
  await o.page.click('[data-sekme="kasa"]');
  await o.page.click('#kilitleBtn');
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('POST', '/lock').length, 1, 'no lock during the export');
  assert.equal(await o.metin('kilitleErr'), 'Kasa kilitlenemedi: Yedek alınıyor; bitmesini bekleyin.');
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#guncelleBtn');
  assert.equal(await o.metin('guncelDurum'), 'Güncelleme şimdi denetlenemez: Yedek alınıyor; bitmesini bekleyin.');
  assert.equal((await o.kopruCagrilari('guncelle_simdi')).length, 0);
  await o.kapat();
});

test('a status read that times out once while the lawyer types leaves the PIN field open and focused', async () => {
  let asili = false;
  const o = await tezgah.ac({ durum: DIREKT, hazirla: (c) => c.ayarla('GET /eimza5975/durum', () => (asili ? ASILI : DIREKT)) });
  assert.equal(await o.etkinMi('epin'), true);
  await o.page.focus('#epin');
  await o.page.keyboard.type('48');
  asili = true;
  await o.cevrim(3); // the read asked at 3 s gives up at 7 s
  asili = false;
  assert.equal(await o.etkinMi('epin'), true);
  assert.equal(await o.deger(() => document.activeElement.id), 'epin');
  assert.equal(await o.deger(() => document.getElementById('epin').value), '48');
  assert.equal(await o.metin('acBilgi'), 'Ayşe Yılmaz');
  await o.page.keyboard.type('29');
  assert.equal(await o.deger(() => document.getElementById('epin').value), '4829');
  await o.kapat();
});

// The fields' values once all are empty, or as they stand after a bounded number of looks.
async function bosalanaKadar(o, alanlar) {
  let degerler = [];
  for (let i = 0; i < 500; i++) {
    degerler = await o.deger((ids) => ids.map((id) => document.getElementById(id).value), alanlar);
    if (degerler.every((v) => v === '')) break;
    await new Promise((r) => setTimeout(r, 2));
  }
  return degerler;
}

test('whatever hides a secret field empties it', async () => {
  const durumlar = [
    {
      ad: 'tab switch', saglik: { unlocked: true },
      doldur: async (o) => {
        await o.page.click('[data-sekme="yedek"]');
        await o.page.click('#tamYedekBolum summary');
        await o.page.click('#kasaSilBolum summary');
        await o.page.fill('#tamYedekPin', PIN);
        await o.page.fill('#kasaSilKanit', PIN);
      },
      gizle: (o) => o.page.click('[data-sekme="kasa"]'),
      alanlar: ['tamYedekPin', 'kasaSilKanit'],
    },
    {
      ad: 'closed section', saglik: { unlocked: true },
      doldur: async (o) => {
        await o.page.click('[data-sekme="yedek"]');
        await o.page.click('#kasaSilBolum summary');
        await o.page.fill('#kasaSilKanit', PIN);
      },
      gizle: (o) => o.page.click('#kasaSilBolum summary'),
      alanlar: ['kasaSilKanit'],
    },
    {
      ad: 'closed restore form', saglik: { configured: false },
      doldur: async (o) => {
        await o.page.click('#geriYukleLink');
        await o.page.fill('#gySifre', '1234');
      },
      gizle: (o) => o.page.click('#geriYukleLink'),
      alanlar: ['gySifre'],
    },
    {
      ad: 'password mode left', durum: { bagli: false },
      doldur: (o) => o.page.fill('#ksifre', 'gizli parola'),
      gizle: async (o) => {
        o.cekirdek.durum(DIREKT);
        await o.cevrim();
      },
      alanlar: ['ksifre'],
    },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: d.durum });
    await d.doldur(o);
    await o.sakin();
    await d.gizle(o);
    await o.sakin();
    // A closed section announces itself by an event the browser queues as a task of its own: wait for the
    // fields to be emptied rather than for one task to have run.
    const degerler = await bosalanaKadar(o, d.alanlar);
    assert.deepEqual(degerler, d.alanlar.map(() => ''), d.ad);
  }
  await o.kapat();
});
