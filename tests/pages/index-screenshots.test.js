'use strict';
// Pictures of the four screens at the window's size (460 × 620) for a human look, written to
// tests/pages/artifacts/. Each picture is also checked for what it can hide: nothing sticks out sideways.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { sayfaTezgahi, KOPUK } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const KLASOR = path.join(__dirname, 'artifacts');
const SAHIP = 'CN=Ayşe Yılmaz,SERIALNUMBER=12345678901,C=TR';

const EKRANLAR = [
  { ad: 'setup', saglik: { configured: false } },
  { ad: 'unlock', durum: { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: SAHIP, bagli_gecerlilik_sonu: '2024-03-10T22:09:00Z' } },
  { ad: 'unlock-strict-adalet-open', durum: { bagli: true, kart_muhru_v2: true, dogrudan_kart: false, dogrudan_neden: 'SURUCU_YOK', kart_isi_hazir: false, bagli_sahip: SAHIP } },
  { ad: 'unlock-password', durum: { bagli: false } },
  { ad: 'opened', saglik: { unlocked: true } },
  { ad: 'passiveWarn', saglik: { unlocked: true, web_mode: 'bulut_sifreli' } },
];

// What a picture can hide: an element that sticks out of the window sideways, or a page wider than it.
async function yanaTasmaYok(o, ad) {
  const tasan = await o.page.evaluate(() => [...document.querySelectorAll('body *')]
    .filter((el) => el.getClientRects().length && el.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
    .map((el) => el.id || el.className || el.nodeName));
  assert.deepEqual(tasan, [], ad);
  assert.equal(await o.deger(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), true, ad);
}

test('screenshots of the screens at 460 × 620', async () => {
  const o = await tezgah.ac({});
  for (const e of EKRANLAR) {
    await o.yukle({ saglik: e.saglik, durum: e.durum });
    await o.ilerle(100);
    await yanaTasmaYok(o, e.ad);
    await o.page.screenshot({ path: path.join(KLASOR, `${e.ad}.png`) });
  }
  await o.kapat();
});

test('screenshot of the diagnosis box over the loading state', async () => {
  const tani = {
    not: 'Güvenlik çekirdeği başlatılamadı: mrv-kasa-core bulunamadı (/Applications/Morvena Lunvar.app/Contents/MacOS).',
    gunluk_yolu: '/Users/avukat/Library/Application Support/com.morvenaai.lunvar/gunluk/kabuk.log',
    gunluk: ['[lunvar] çekirdek başlatılıyor', '[lunvar] çekirdek başlatılamadı: No such file or directory'],
  };
  const o = await tezgah.ac({ kopru: { cekirdek_tani: { deger: tani } }, hazirla: (c) => c.ayarla('GET /health', KOPUK) });
  await o.cevrim(10);
  assert.equal(await o.gorunurMu('cekirdekUyari'), true);
  await o.page.click('#cekirdekUyari summary');
  // The open box holds long unbroken paths and log lines: they wrap or scroll inside it, never past the window.
  await yanaTasmaYok(o, 'diagnosis');
  await o.page.screenshot({ path: path.join(KLASOR, 'diagnosis.png') });
  await o.kapat();
});

test('screenshots of the certificate choice and of a failed unlock with the lost-card block open', async () => {
  const adaylar = [
    { sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1,C=TR', gecerlilik_sonu: '2026-05-09T22:30:00Z', sha256: 'aabbccddeeff00112233' },
    { sahip: 'CN=Ayşe Yılmaz (Kurumsal),SERIALNUMBER=1,C=TR', gecerlilik_sonu: '2025-11-01T00:00:00Z', sha256: '0123456789abcdef0123' },
  ];
  const o = await tezgah.ac({
    saglik: { configured: false },
    hazirla: (c) => c.ayarla('POST /eimza5975/kasa-kur', { durum: 409, govde: { detail: { kod: 'SERTIFIKA_SECIMI', adaylar } } }),
  });
  await o.page.fill('#skpin', '123456');
  await o.page.click('#kurBtn');
  await o.sakin();
  await o.page.check('input[value="aabbccddeeff00112233"]');
  await yanaTasmaYok(o, 'setup-certificate-choice');
  await o.page.screenshot({ path: path.join(KLASOR, 'setup-certificate-choice.png') });

  await o.yukle({
    durum: { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: SAHIP },
    hazirla: (c) => c.ayarla('POST /eimza5975/unlock', { durum: 409, govde: { detail: { kod: 'PIN_HATALI', mesaj: 'PIN hatalı; PIN karta gönderildi.', kalan_dogrudan_deneme: 2 } } }),
  });
  await o.page.fill('#epin', '000000');
  await o.page.click('#acBtn');
  await o.sakin();
  await o.page.click('#kurtarLink');
  await o.page.mouse.move(0, 0);
  await yanaTasmaYok(o, 'unlock-error-lost-card');
  await o.page.screenshot({ path: path.join(KLASOR, 'unlock-error-lost-card.png') });
  await o.kapat();
});
