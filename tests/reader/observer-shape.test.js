'use strict';
// A long value is recorded by its shape before its letters are read: random Base64 letters spell "pin",
// "otp", "auth"… somewhere, and a certificate must keep its length in the research log instead of reading
// as a secret. A field named like a secret stays hidden whatever its value.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { HOST_RULES, gozlemSayfasi, gozlemKayitlari, startServis } = require('./helpers/observer.js');

let servis;
const ortam = okuyucuOrtami({
  tarayici: [HOST_RULES],
  dosyaBasi: async () => { servis = await startServis(); },
  dosyaSonu: async () => { await servis.close(); },
});

// 2,000 Base64 letters of fixed pseudo-random bytes (1,500 bytes: no padding), with secret words placed
// where random letters would put them sooner or later.
function sertifika() {
  const parcalar = [];
  for (let i = 0; i < 24; i++) parcalar.push(crypto.createHash('sha512').update(`sertifika ${i}`).digest());
  const metin = Buffer.concat(parcalar).subarray(0, 1500).toString('base64');
  return metin.slice(0, 300) + 'pin' + metin.slice(303, 900) + 'otpAuth' + metin.slice(907, 1500) + 'token' + metin.slice(1505);
}
const SERTIFIKA = sertifika();
const PEM = SERTIFIKA.match(/.{1,64}/g).join('\n'); // the same in lines of 64, as a PEM body carries it
const UZUN_METIN = `Açıklama: oturum token süresi doldu, yeniden giriş gerekli. ${'Ayrıntı yok. '.repeat(20)}`;

const ORNEKLER = [
  { ad: 'a certificate in a JSON body', govde: JSON.stringify({ kullanici: 'ali', sertifika: SERTIFIKA }),
    istek: { tip: 'json', veri: { kullanici: 'ali', sertifika: '<B64:2000>' } } },
  { ad: 'a secret-named field holding Base64', govde: JSON.stringify({ pin: SERTIFIKA.slice(0, 1500), imzaPin: SERTIFIKA.slice(1500) }),
    istek: { tip: 'json', veri: { pin: '<GIZLI>', imzaPin: '<GIZLI>' } } },
  { ad: 'a certificate in a form body', govde: `sertifika=${encodeURIComponent(SERTIFIKA)}&sifre=${encodeURIComponent(SERTIFIKA)}`,
    istek: { tip: 'form', veri: { sertifika: '<B64:2000>', sifre: '<GIZLI>' } } },
  { ad: 'a certificate as the whole body', govde: SERTIFIKA, istek: { tip: 'metin', veri: '<B64:2000>' } },
  { ad: 'a certificate in lines', govde: PEM, istek: { tip: 'metin', veri: `<B64:${PEM.length}>` } },
  { ad: 'a long text naming a secret', govde: UZUN_METIN, istek: { tip: 'metin', veri: `<UZUN:${UZUN_METIN.length}>` } },
  // The name keeps its shape; its value stays hidden, since the name's letters spell a secret's.
  { ad: 'a certificate as a field name', govde: JSON.stringify({ [SERTIFIKA]: 1 }),
    istek: { tip: 'json', veri: { '<B64:2000>': '<GIZLI>' } } },
  { ad: 'a short text naming a secret stays hidden', govde: 'PIN:1234', istek: { tip: 'metin', veri: '<GIZLI>', boy: 8 } },
];

test('long values are recorded by their shape first; secret-named fields stay hidden', async () => {
  let page;
  ({ context: ortam.context, page } = await gozlemSayfasi(ortam.browser, ortam.core));
  await page.goto(`http://portal.test:${new URL(ortam.portal.origin).port}/giris.html`);
  const adres = (i) => servis.uzak(`/sekil/${i}/giris`);
  await page.evaluate(async (liste) => {
    await Promise.all(liste.map((i) => fetch(i.adres, { method: 'POST', body: i.govde }).catch(() => {})));
  }, ORNEKLER.map((o, i) => ({ adres: adres(i), govde: o.govde })));
  const belge = SERTIFIKA.slice(0, 300);
  await page.evaluate((a) => fetch(a).catch(() => {}), `${servis.uzak('/sekil/adres')}?belge=${belge}&token=${belge}`);
  await page.gozlemBosalt();
  const kayitlar = gozlemKayitlari(ortam.core).filter((k) => k.kanal === 'fetch');
  for (const [i, o] of ORNEKLER.entries()) {
    const kendi = kayitlar.filter((k) => k.url === adres(i));
    assert.equal(kendi.length, 1, o.ad);
    assert.deepEqual(kendi[0].istek, o.istek, o.ad);
  }
  const adresKaydi = kayitlar.find((k) => k.url.startsWith(servis.uzak('/sekil/adres')));
  assert.equal(adresKaydi.url, `${servis.uzak('/sekil/adres')}?belge=<B64:300>&token=<GIZLI>`);
});
