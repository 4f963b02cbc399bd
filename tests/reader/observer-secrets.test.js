'use strict';
// No secret in the research log: the observer's masking proven as a property over generated requests, and
// an example table of the forms that once slipped through. Every request carries a marked secret value under
// a secret name somewhere (address query, fragment, path parameter, a redirect target inside the address,
// JSON, a JSON text inside JSON, form, multipart, XML-like and plain bodies); the marked value must appear in
// no record the core receives, and each request must still leave its record.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fc = require('fast-check');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { HOST_RULES, gozlemSayfasi, gozlemKayitlari, startServis } = require('./helpers/observer.js');

// Fixed in CI: the same 2,000 requests on every run (20 batches of 100).
const TOHUM = 20250301;
const PARTI_SAYISI = 20;
const PARTI_BOYU = 100;

let servis;
const ortam = okuyucuOrtami({
  tarayici: [HOST_RULES],
  dosyaBasi: async () => {
    servis = await startServis();
    ortam.portal.addPage('/giris.html;jsessionid=QZVJSESS01', '<!doctype html><html lang="tr"><body><p>Giriş</p></body></html>');
  },
  dosyaSonu: async () => { await servis.close(); },
});

const girisAdresi = () => `http://portal.test:${new URL(ortam.portal.origin).port}/giris.html`;

async function ac(adres = girisAdresi(), secenek = {}) {
  ({ context: ortam.context, page: ortam.page } = await gozlemSayfasi(ortam.browser, ortam.core, secenek));
  await ortam.page.goto(adres);
}

// Makes the requests in the page (their own fetch calls, as the portal would), then flushes the observer and
// answers every record of the test's page the core received.
async function istekleriYap(istekler) {
  await ortam.page.evaluate(async (liste) => {
    await Promise.all(liste.map((i) => {
      let govde = i.govde;
      if (i.formData) {
        govde = new FormData();
        i.formData.forEach(([ad, deger]) => govde.append(ad, deger));
      }
      return fetch(i.adres, { method: govde === undefined ? 'GET' : 'POST', body: govde }).catch(() => {});
    }));
  }, istekler);
  await ortam.page.gozlemBosalt();
  return gozlemKayitlari(ortam.core).filter((k) => k.sayfa !== 'about:blank');
}

// ---------------------------------------------------------------------------------------------------------
// Generated requests.

const GIZLI_ADLAR = ['pin', 'şifre', 'sifre', 'password', 'passwd', 'pwd', 'pass', 'passCode', 'otp', 'jsessionid',
  'sessionId', 'session_id', 'sid', 'dogrulamaKodu', 'doğrulamaKodu', 'smsKodu', 'token', 'access_token', 'cookie',
  'parola', 'secret', 'authorization', 'csrfToken', 'apiKey', 'kullaniciSifresi'];

// A letter in upper case, by Turkish rules or by plain ones: "i" becomes "İ" or "I".
function buyut(harf, turkce) {
  if (harf === 'i') return turkce ? 'İ' : 'I';
  if (harf === 'ı') return 'I';
  return harf.toUpperCase();
}

const adArb = fc.record({
  ad: fc.constantFrom(...GIZLI_ADLAR),
  buyuk: fc.array(fc.boolean(), { minLength: 20, maxLength: 20 }),
  turkce: fc.boolean(),
  ayrik: fc.boolean(), // decomposed letters (NFD)
}).map(({ ad, buyuk, turkce, ayrik }) => {
  const yeni = [...ad].map((h, i) => (buyuk[i % buyuk.length] ? buyut(h, turkce) : h)).join('');
  return ayrik ? yeni.normalize('NFD') : yeni;
});

const sirArb = fc.tuple(fc.integer({ min: 0, max: 2 ** 30 }), fc.integer({ min: 0, max: 2 ** 30 }))
  .map(([a, b]) => `QZV${a.toString(36)}y${b.toString(36)}`);

const YERLER = ['sorgu', 'parca', 'yolParametresi', 'donusAdresi', 'json', 'jsonIcindeJson', 'form', 'koseliForm',
  'multipart', 'formData', 'xml', 'duz'];

function istekKur(yer, ad, sir, no) {
  const adres = servis.uzak(`/p/${no}/islem`);
  const e = encodeURIComponent;
  switch (yer) {
    case 'sorgu': return { adres: `${adres}?a=1&${e(ad)}=${sir}&b=2` };
    case 'parca': return { adres: `${adres}#durum=1&${e(ad)}=${sir}` };
    case 'yolParametresi': return { adres: `${adres};${e(ad)}=${sir}?a=1` };
    case 'donusAdresi': return { adres: `${adres}?donus=${e(`https://giris.portal.test/cb?${ad}=${sir}&x=1`)}` };
    case 'json': return { adres, govde: JSON.stringify({ istek: { tur: 'giris', alanlar: { [ad]: sir } } }) };
    case 'jsonIcindeJson': return { adres, govde: JSON.stringify({ veri: JSON.stringify({ [ad]: sir, n: 1 }) }) };
    case 'form': return { adres, govde: `kullanici=ayse&${e(ad)}=${e(sir)}` };
    case 'koseliForm': return { adres, govde: `user[${e(ad)}]=${sir}&user[ad]=x` };
    case 'multipart': return {
      adres,
      govde: `--sinir\r\nContent-Disposition: form-data; name="${ad}"\r\n\r\n${sir}\r\n--sinir--\r\n`,
    };
    case 'formData': return { adres, formData: [['kullanici', 'ayse'], [ad, sir]] };
    case 'xml': return { adres, govde: `<istek><${ad}>${sir}</${ad}></istek>` };
    default: return { adres, govde: `${ad}: ${sir}` };
  }
}

const partiArb = fc.array(fc.tuple(fc.constantFrom(...YERLER), adArb, sirArb), {
  minLength: PARTI_BOYU, maxLength: PARTI_BOYU,
});

// The reader relays at most 20 of the observer's batches per 10 seconds (a page script can send batches too):
// page time moves on by that period between runs, so every record of a run is relayed, however fast the
// machine makes the requests.
const AKTARMA_DONEMI = 10000;

test(`property: no secret in any record, over ${PARTI_SAYISI * PARTI_BOYU} generated requests`, async () => {
  await ac(girisAdresi(), { clock: true });
  let parti = 0;
  await fc.assert(fc.asyncProperty(partiArb, async (uclular) => {
    const no0 = (parti++) * PARTI_BOYU;
    const istekler = uclular.map(([yer, ad, sir], i) => ({ ...istekKur(yer, ad, sir, no0 + i), sir, yer, ad }));
    const kayitlar = await istekleriYap(istekler);
    for (const [i, istek] of istekler.entries()) {
      const kendi = kayitlar.filter((k) => k.kanal === 'fetch' && String(k.url).includes(`/p/${no0 + i}/`));
      assert.equal(kendi.length, 1, `one record for ${istek.yer} ${istek.ad}`);
      assert.equal(JSON.stringify(kendi[0]).includes(istek.sir), false,
        `${istek.yer} ${JSON.stringify(istek.ad)}: ${JSON.stringify(kendi[0])}`);
    }
    const hepsi = JSON.stringify(kayitlar);
    for (const istek of istekler) assert.equal(hepsi.includes(istek.sir), false, istek.sir);
    await ortam.page.clock.runFor(AKTARMA_DONEMI);
  }), { seed: TOHUM, numRuns: PARTI_SAYISI, endOnFailure: true, includeErrorInReport: true });
});

// ---------------------------------------------------------------------------------------------------------
// The examples that slipped through, one row each.

const ORNEKLER = [
  { ad: 'Turkish capitals in a JSON name', istek: { govde: '{"ŞİFRE":"QZVORN01","PİN":"QZVORN02"}' }, sirlar: ['QZVORN01', 'QZVORN02'] },
  { ad: 'pwd, pass, passcode, otp in a form', istek: { govde: 'pwd=QZVORN03&pass=QZVORN04&passcode=QZVORN05&otp=QZVORN06' }, sirlar: ['QZVORN03', 'QZVORN04', 'QZVORN05', 'QZVORN06'] },
  { ad: 'session id and verification code', istek: { govde: '{"sessionId":"QZVORN07","dogrulamaKodu":"QZVORN08","cookie":"QZVORN09"}' }, sirlar: ['QZVORN07', 'QZVORN08', 'QZVORN09'] },
  { ad: 'an XML-like body', istek: { govde: '<pin>QZVORN10</pin>' }, sirlar: ['QZVORN10'] },
  { ad: 'a "name: value" body', istek: { govde: 'PIN:QZVORN11' }, sirlar: ['QZVORN11'] },
  { ad: 'a bracketed form name', istek: { govde: 'user[password]=QZVORN12' }, sirlar: ['QZVORN12'] },
  { ad: 'a small multipart body', istek: { govde: '--b\r\nContent-Disposition: form-data; name="sifre"\r\n\r\nQZVORN13\r\n--b--' }, sirlar: ['QZVORN13'] },
  { ad: 'a JSON text inside JSON', istek: { govde: JSON.stringify({ veri: JSON.stringify({ parola: 'QZVORN14' }) }) }, sirlar: ['QZVORN14'] },
  { ad: 'a session id as a path parameter', istek: { yol: '/giris;jsessionid=QZVORN15' }, sirlar: ['QZVORN15'] },
  { ad: 'a percent-encoded redirect target', istek: { yol: `/donus?hedef=${encodeURIComponent('https://x.test/cb?token=QZVORN16')}` }, sirlar: ['QZVORN16'] },
];

test('example table: secret names, bodies and addresses that once reached the research log', async () => {
  await ac(girisAdresi() + ';jsessionid=QZVJSESS01');
  const istekler = ORNEKLER.map((o, i) => ({
    adres: servis.uzak(`/p/o${i}${o.istek.yol || '/islem'}`), govde: o.istek.govde,
  }));
  const kayitlar = await istekleriYap(istekler);
  for (const [i, o] of ORNEKLER.entries()) {
    const kendi = kayitlar.filter((k) => k.kanal === 'fetch' && String(k.url).includes(`/p/o${i}`));
    assert.equal(kendi.length, 1, o.ad);
    for (const sir of o.sirlar) assert.equal(JSON.stringify(kendi[0]).includes(sir), false, `${o.ad}: ${JSON.stringify(kendi[0])}`);
  }
  // The page's own address keeps its session id out of every record's `sayfa`.
  assert.ok(kayitlar.length > 0);
  assert.equal(JSON.stringify(kayitlar).includes('QZVJSESS01'), false);
  assert.ok(kayitlar.every((k) => String(k.sayfa).startsWith(girisAdresi() + ';jsessionid=<GIZLI>')), kayitlar[0].sayfa);
  // Names that only look alike stay readable.
  const [ayni] = await istekleriYap([{ adres: servis.uzak('/p/benzer/islem'), govde: 'kullanici=ayse&birim=ankara' }])
    .then((k) => k.filter((r) => String(r.url).includes('/p/benzer/')));
  assert.deepEqual(ayni.istek, { tip: 'form', veri: { kullanici: 'ayse', birim: 'ankara' } });
});

// ---------------------------------------------------------------------------------------------------------
// The page's world changed under the observer: one page line turns off every test the observer's masking
// makes there. The reader masks every record again in its own world, so the same secrets stay out.

const BOZUK_PARTI_SAYISI = 5;

// Installed by the page after the observer: regular expressions match nothing, and replace changes nothing.
const YERLESIKLERI_BOZ = () => {
  RegExp.prototype.test = () => false;
  RegExp.prototype.exec = () => null;
  String.prototype.replace = function () { return String(this); };
};

test(`property: no secret in any record with the page's built-ins tampered, over ${BOZUK_PARTI_SAYISI * PARTI_BOYU} generated requests`, async () => {
  await ac(girisAdresi(), { clock: true });
  await ortam.page.evaluate(YERLESIKLERI_BOZ);
  let parti = 0;
  await fc.assert(fc.asyncProperty(partiArb, async (uclular) => {
    const no0 = (parti++) * PARTI_BOYU;
    const istekler = uclular.map(([yer, ad, sir], i) => ({ ...istekKur(yer, ad, sir, no0 + i), sir, yer, ad }));
    const kayitlar = await istekleriYap(istekler);
    for (const [i, istek] of istekler.entries()) {
      const kendi = kayitlar.filter((k) => k.kanal === 'fetch' && String(k.url).includes(`/p/${no0 + i}/`));
      assert.equal(kendi.length, 1, `one record for ${istek.yer} ${istek.ad}`);
      assert.equal(JSON.stringify(kendi[0]).includes(istek.sir), false,
        `${istek.yer} ${JSON.stringify(istek.ad)}: ${JSON.stringify(kendi[0])}`);
    }
    await ortam.page.clock.runFor(AKTARMA_DONEMI);
  }), { seed: TOHUM + 1, numRuns: BOZUK_PARTI_SAYISI, endOnFailure: true, includeErrorInReport: true });
});

test('with the page\'s built-ins tampered, secret names, identity numbers and the page\'s own address are masked as usual', async () => {
  await ac(girisAdresi() + ';jsessionid=QZVJSESS02');
  await ortam.page.evaluate(YERLESIKLERI_BOZ);
  const sertifika = 'MII' + 'A'.repeat(1997);
  const adres = servis.uzak('/p/bozuk/giris');
  const kayitlar = await istekleriYap([{
    adres: `${adres}?tc=12345678901`,
    govde: JSON.stringify({ pin: 'QZVBOZ01', sertifika, aciklama: 'TC 12345678901 arandı', ic: { token: 'QZVBOZ02' } }),
  }]);
  const [k] = kayitlar.filter((r) => r.kanal === 'fetch' && String(r.url).includes('/p/bozuk/'));
  assert.equal(k.url, `${adres}?tc=<NO>`);
  // The certificate's Base64 shape was judged in the page's world by a broken test: its length is kept.
  assert.deepEqual(k.istek, {
    tip: 'json', veri: { pin: '<GIZLI>', sertifika: '<UZUN:2000>', aciklama: 'TC <NO> arandı', ic: { token: '<GIZLI>' } },
  });
  assert.ok(kayitlar.every((r) => String(r.sayfa).startsWith(girisAdresi() + ';jsessionid=<GIZLI>')), kayitlar[0].sayfa);
  assert.equal(JSON.stringify(kayitlar).includes('QZVJSESS02'), false);
});
