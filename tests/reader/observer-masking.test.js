'use strict';
// The login protocol observer on a login page: what its records hold of request and response bodies,
// addresses, web socket traffic and the page's controls, and that the page's own calls run unchanged.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { until, gonderilen } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { HOST_RULES, gozlemSayfasi, gozlemKayitlari, startServis } = require('./helpers/observer.js');

let servis;
let hatalar;

const ortam = okuyucuOrtami({
  tarayici: [HOST_RULES],
  dosyaBasi: async () => {
    servis = await startServis({
      soketYaniti: (m) => JSON.stringify({ yankı: true, imza: 'C'.repeat(500), tel: TELEFON, gelen: m.length }),
    });
  },
  dosyaSonu: async () => {
    await servis.close();
  },
  testBasi: async () => {
    servis.istekler.length = 0;
    servis.yanitlar.clear();
  },
});

const girisAdresi = () => `http://portal.test:${new URL(ortam.portal.origin).port}/giris.html`;

async function girisAc(secenek = {}) {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { ...secenek }));
  await ortam.page.goto(girisAdresi());
}

// A new tab starts on an empty page where the start-up script runs too; its observer's records are not
// the test's.
const bosSayfaDisi = (k) => k.sayfa !== 'about:blank';
const partiler = () => ortam.core.cagrilar('/uyap/gozlem/kayit', 'POST');

// Flushes the page's queue now and returns every record of the test's pages the core has received so far.
async function kayitlar(sayfa = ortam.page) {
  await sayfa.gozlemBosalt();
  return gozlemKayitlari(ortam.core).filter(bosSayfaDisi);
}

// Waits until a record of the channel whose address contains `parca` has reached the core.
async function kaydiBekle(kanal, parca) {
  return until(async () => (await kayitlar()).find((k) => k.kanal === kanal && String(k.url).includes(parca)),
    { aciklama: `${kanal} kaydı ${parca}` });
}

const SERTIFIKA = 'MII' + 'A'.repeat(1997);
const KIMLIK = '12345678901';
const TELEFON = '5321234567';

test('a JSON login body: secret names hidden, certificates reduced to their length, numbers masked', async () => {
  servis.yanitlar.set('/imza/imzala', {
    durum: 200, tip: 'application/json',
    govde: JSON.stringify({ imza: 'B'.repeat(3000), sahip: { tckn: KIMLIK, ad: 'AYŞE' }, sure: 12 }),
  });
  await girisAc();
  const sayfaGordu = await ortam.page.evaluate(async (a) => {
    const govde = JSON.stringify({
      pin: '123456', sifre: 'gizli-parola', Authorization: 'Bearer x', sertifika: a.SERTIFIKA,
      aciklama: `TC ${a.KIMLIK} ile tel:${a.TELEFON} arandı`, kimlikSayi: Number(a.KIMLIK), adet: 3,
      ic: { liste: Array.from({ length: 25 }, (_, i) => i), derin: { a: { b: { c: { d: { e: { f: 1 } } } } } } },
    });
    const c = await fetch(a.adres, { method: 'post', body: govde, headers: { 'Content-Type': 'application/json' } });
    return c.json();
  }, { SERTIFIKA, KIMLIK, TELEFON, adres: servis.yerel('/imza/imzala') });
  // The page read its answer unchanged.
  assert.equal(sayfaGordu.imza.length, 3000);
  assert.equal(sayfaGordu.sahip.tckn, KIMLIK);

  const k = await kaydiBekle('fetch', '/imza/imzala');
  assert.equal(k.yerel, true);
  assert.equal(k.yontem, 'POST');
  assert.equal(k.durum, 200);
  assert.equal(typeof k.sure_ms, 'number');
  assert.equal(k.sayfa, girisAdresi());
  assert.match(k.t, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  assert.deepEqual(k.istek, {
    tip: 'json',
    veri: {
      pin: '<GIZLI>', sifre: '<GIZLI>', Authorization: '<GIZLI>', sertifika: '<B64:2000>',
      aciklama: 'TC <NO> ile tel:<NO> arandı', kimlikSayi: '<NO>', adet: 3,
      ic: { liste: Array.from({ length: 20 }, (_, i) => i), derin: { a: { b: { c: { d: { e: '<DERIN>' } } } } } },
    },
  });
  assert.deepEqual(k.yanit, { tip: 'json', veri: { imza: '<B64:3000>', sahip: { tckn: '<NO>', ad: 'AYŞE' }, sure: 12 } });
  // The page's own request reached the service byte for byte.
  const giden = servis.istekler.find((i) => i.yol === '/imza/imzala');
  assert.equal(JSON.parse(giden.govde.toString()).sifre, 'gizli-parola');
  assert.deepEqual(hatalar, []);
});

test('body summaries by kind, for fetch and XMLHttpRequest alike', async () => {
  await girisAc();
  const B64 = 'QUJD'.repeat(10240); // 40 KB of Base64
  await ortam.page.evaluate(async (a) => {
    const fd = new FormData();
    fd.append('kullanici', 'ali');
    fd.append('parola', 'p@ss');
    fd.append('telefon', a.TELEFON);
    fd.append('ek', new Blob(['%PDF-1.4 içerik']), 'dilekce.pdf');
    const istekler = [
      ['/form', 'kullanici=ali&parola=p%40ss&tel=' + a.TELEFON + '&not=iyi+g%C3%BCnler'],
      ['/formdata', fd],
      ['/b64', a.B64],
      ['/metin', 'Merhaba, kimlik ' + a.KIMLIK],
      ['/blob', new Blob(['x'.repeat(1234)])],
      ['/bayt', new Uint8Array(300)],
      ['/params', new URLSearchParams({ token: 'abc', ad: 'ali' })],
      ['/bozuk', 'ad=%E0%A4%A&b=1'],
      ['/bos', undefined],
    ];
    for (const [yol, govde] of istekler) {
      await fetch(a.yerel + '/f' + yol, { method: 'POST', body: govde });
      await new Promise((bitti) => {
        const x = new XMLHttpRequest();
        x.open('post', a.yerel + '/x' + yol);
        x.onloadend = bitti;
        x.send(govde);
      });
    }
  }, { TELEFON, KIMLIK, B64, yerel: servis.yerel('') });
  const beklenen = {
    '/form': { tip: 'form', veri: { kullanici: 'ali', parola: '<GIZLI>', tel: '<NO>', not: 'iyi günler' } },
    '/formdata': { tip: 'formdata', veri: { kullanici: 'ali', parola: '<GIZLI>', telefon: '<NO>', ek: '<DOSYA>' } },
    '/b64': { tip: 'metin', veri: '<B64:40960>' },
    '/metin': { tip: 'metin', veri: 'Merhaba, kimlik <NO>' },
    '/blob': { tip: 'nesne', veri: '<IKILI:1234>' },
    '/bayt': { tip: 'nesne', veri: '<IKILI:300>' },
    '/params': { tip: 'form', veri: { token: '<GIZLI>', ad: 'ali' } },
    // A broken percent sign is kept as written.
    '/bozuk': { tip: 'form', veri: { ad: '%E0%A4%A', b: '1' } },
    '/bos': null,
  };
  const bul = (hepsi, kanal, yol) => hepsi.find((r) => r.kanal === kanal && r.url.endsWith(yol));
  const hepsi = await until(async () => {
    const h = await kayitlar();
    return Object.keys(beklenen).every((y) => bul(h, 'fetch', '/f' + y) && bul(h, 'xhr', '/x' + y)) && h;
  }, { aciklama: 'bütün gövde kayıtları' });
  for (const [yol, ozet] of Object.entries(beklenen)) {
    for (const [kanal, on] of [['fetch', '/f'], ['xhr', '/x']]) {
      const k = bul(hepsi, kanal, on + yol);
      assert.deepEqual(k.istek, ozet, `${kanal} ${yol}`);
      assert.equal(k.yontem, 'POST');
      assert.equal(k.durum, 200);
      assert.deepEqual(k.yanit, { tip: 'json', veri: { ok: true, yol: on + yol } }, `${kanal} ${yol} answer`);
    }
  }
  // The service got what the page sent, untouched.
  const form = servis.istekler.find((i) => i.yol === '/f/form');
  assert.equal(form.govde.toString(), 'kullanici=ali&parola=p%40ss&tel=' + TELEFON + '&not=iyi+g%C3%BCnler');
  assert.equal(servis.istekler.find((i) => i.yol === '/x/b64').govde.length, B64.length);
  assert.match(servis.istekler.find((i) => i.yol === '/f/formdata').govde.toString(), /p@ss/);
  assert.deepEqual(hatalar, []);
});

test('a portal answer is recorded without its body, and secrets in an address are hidden', async () => {
  servis.yanitlar.set('/giris', { durum: 401, tip: 'text/html', govde: `<p>TC ${KIMLIK}</p>` });
  await girisAc();
  const durumlar = await ortam.page.evaluate(async (a) => {
    const f = await fetch(a.uzak + '/giris?kullanici=' + a.KIMLIK + '&jwt=eyJhbGciOi.eyJzdWIi.c2ln&dil=tr#access_token=abc');
    const x = await new Promise((bitti) => {
      const r = new XMLHttpRequest();
      r.open('GET', a.uzak + '/giris?sifre=acik');
      r.onloadend = () => bitti(r.status);
      r.send();
    });
    return [f.status, x, await f.text()];
  }, { uzak: servis.uzak(''), KIMLIK });
  assert.deepEqual(durumlar, [401, 401, `<p>TC ${KIMLIK}</p>`]);
  const hepsi = await kayitlar();
  const f = hepsi.find((k) => k.kanal === 'fetch' && k.url.includes('/giris'));
  const x = hepsi.find((k) => k.kanal === 'xhr' && k.url.includes('/giris'));
  const kok = `http://api.portal.test:${servis.port}/giris`;
  assert.deepEqual(f, {
    kanal: 'fetch', yerel: false, yontem: 'GET', url: `${kok}?kullanici=<NO>&jwt=<GIZLI>&dil=tr#access_token=<GIZLI>`,
    istek: null, durum: 401, sure_ms: f.sure_ms, t: f.t, sayfa: girisAdresi(),
  });
  assert.equal(x.url, `${kok}?sifre=<GIZLI>`);
  assert.equal('yanit' in x, false);
  assert.equal(x.durum, 401);
});

test('a failing or throwing request fails for the page exactly as without the observer', async () => {
  await girisAc();
  const sonuc = await ortam.page.evaluate(async (a) => {
    const out = {};
    try {
      await fetch('http://127.0.0.1:1/imza/durum', { method: 'POST', body: '{"pin":"1234"}' });
    } catch (e) {
      out.fetch = [e.name, e instanceof TypeError];
    }
    try {
      await fetch('bozuk://adres');
    } catch (e) {
      out.sema = e.name;
    }
    try {
      new XMLHttpRequest().send('pin=1');
    } catch (e) {
      out.xhr = e.name;
    }
    try {
      new XMLHttpRequest().open('GET GET', a.yerel);
    } catch (e) {
      out.ac = e.name;
    }
    try {
      new WebSocket('bozuk://soket');
    } catch (e) {
      out.ws = e.name;
    }
    // And the hooks still work afterwards.
    out.sonra = (await fetch(a.yerel)).status;
    return out;
  }, { yerel: servis.yerel('/sonra') });
  assert.deepEqual(sonuc, { fetch: ['TypeError', true], sema: 'TypeError', xhr: 'InvalidStateError', ac: 'SyntaxError', ws: 'SyntaxError', sonra: 200 });
  // The record of the last request is queued once its answer has been summarised, which can be a moment
  // after the page's own fetch resolved.
  const sonra = await kaydiBekle('fetch', '/sonra');
  assert.equal(sonra.durum, 200);
  const hepsi = await kayitlar();
  const basarisiz = hepsi.find((k) => k.kanal === 'fetch' && k.url.includes('127.0.0.1:1/'));
  assert.equal(typeof basarisiz.hata, 'string');
  assert.deepEqual(basarisiz.istek, { tip: 'json', veri: { pin: '<GIZLI>' } });
  assert.equal('durum' in basarisiz || 'sure_ms' in basarisiz || 'yanit' in basarisiz, false);
  assert.deepEqual(hatalar, []);
});

test('controls are recorded without values, password fields not at all, and E-İmza is recognised', async () => {
  await girisAc();
  await ortam.page.fill('#parola', 'Çok-Gizli-1');
  await ortam.page.fill('#kartPin', '246810');
  await ortam.page.fill('#tckn', KIMLIK);
  // The password field's value changes and its type flips to text and back, as a show-password eye does.
  await ortam.page.evaluate(() => {
    const p = document.getElementById('parola');
    p.type = 'text';
    p.value = 'Çok-Gizli-2';
    p.type = 'password';
  });
  await ortam.page.evaluate(() => window.MvGozlem.tara());
  const hepsi = await kayitlar();
  const metin = JSON.stringify(hepsi);
  for (const gizli of ['Çok-Gizli', '246810', KIMLIK, '05321234567']) assert.equal(metin.includes(gizli), false, gizli);
  const domlar = hepsi.filter((k) => k.kanal === 'dom');
  assert.equal(domlar.length, 2, 'one at load, one on request');
  const son = domlar[1];
  assert.equal(son.baslik, 'Avukat Portal Giriş');
  assert.equal(son.eimza_gecen, true);
  assert.equal(son.alan_sayisi, 5);
  assert.deepEqual(son.alanlar, [
    { etiket: 'T.C. Kimlik No', tip: 'input', id: 'tckn', ad: 'tckn', sinif: null },
    { etiket: 'Cep telefonu <NO>', tip: 'tel', id: 'telefon', ad: 'telefon', sinif: null },
    { etiket: 'E-İmzaMobil İmza', tip: 'select', id: 'yontemSec', ad: 'yontem', sinif: null },
    { etiket: 'Giriş', tip: 'button', id: 'girisDugmesi', ad: null, sinif: 'btn btn-birincil' },
    { etiket: 'Mobil İmza ile giriş', tip: 'a', id: null, ad: null, sinif: 'mobil' },
  ]);
  const bas = hepsi.find((k) => k.kanal === 'baslangic');
  assert.equal(bas.not, 'gözlem açıldı');
  assert.ok(bas.ua.length > 0 && bas.ua.length <= 120);
});

test('the e-signature mention is found in the portal\'s spellings only', async () => {
  const durumlar = [
    ['E-İmza ile Giriş', true],
    ['ELEKTRONİK İMZA', true],
    ['Mobil İmza', true],
    ['e-imza', true],
    ['EIMZA KARTI', true],
    ['İmzalı evrak', false],
    ['Kullanıcı adı ile giriş', false],
  ];
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, {}));
  for (const [i, [metin]] of durumlar.entries()) {
    ortam.portal.addPage(`/eimza-${i}.html`, `<!doctype html><html lang="tr"><body><p>${metin}</p>` +
      '<p style="display:none">e-imza</p></body></html>');
  }
  for (const [i, [metin, beklenen]] of durumlar.entries()) {
    await ortam.page.goto(ortam.portal.url(`/eimza-${i}.html`));
    const k = await until(async () => gozlemKayitlari(ortam.core).find((r) => r.kanal === 'dom' && r.sayfa.endsWith(`/eimza-${i}.html`))
      || (await ortam.page.evaluate(() => { window.MvGozlem.bosalt(); return false; })), { aciklama: metin });
    assert.equal(k.eimza_gecen, beklenen, metin);
  }
});

test('a local web socket\'s traffic is summarised both ways; a remote one is only noted', async () => {
  await girisAc();
  const gelen = await ortam.page.evaluate(async (a) => {
    const out = [];
    for (const adres of [a.yerel, a.uzak]) {
      const ws = new WebSocket(adres, ['imza-v1']);
      out.push(ws instanceof WebSocket, WebSocket.OPEN === 1);
      await new Promise((r) => { ws.onopen = r; });
      const cevap = new Promise((r) => { ws.onmessage = (e) => r(JSON.parse(e.data)); });
      ws.send(JSON.stringify({ komut: 'imzala', pin: '1234', veri: 'D'.repeat(150) }));
      out.push((await cevap).tel);
      ws.close();
    }
    return out;
  }, { yerel: servis.soketYerel('/imza-soket'), uzak: servis.soketUzak('/uzak-soket') });
  assert.deepEqual(gelen, [true, true, TELEFON, true, true, TELEFON]);
  const hepsi = await kayitlar();
  const soket = hepsi.filter((k) => k.kanal.startsWith('w'));
  const yerel = servis.soketYerel('/imza-soket');
  assert.deepEqual(soket.map((k) => [k.kanal, k.yerel, k.url]), [
    ['websocket', true, yerel],
    ['ws-gonder', true, yerel],
    ['ws-mesaj', true, yerel],
    ['websocket', false, servis.soketUzak('/uzak-soket')],
  ]);
  assert.equal(soket[0].acildi, true);
  assert.deepEqual(soket[1].istek, { tip: 'json', veri: { komut: 'imzala', pin: '<GIZLI>', veri: '<B64:150>' } });
  assert.deepEqual(soket[2].yanit, { tip: 'json', veri: { yankı: true, imza: '<B64:500>', tel: '<NO>', gelen: soket[2].yanit.veri.gelen } });
});

test('ten records go at once, fewer at the next 4-second tick or when the page unloads; nothing is retried', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(girisAdresi());
  // Start and page controls: two records, waiting for the tick (the reader's send counter: a batch counts
  // the moment it is sent, not when it reaches the core).
  await ortam.page.evaluate(() => 0);
  assert.equal(await gonderilen(ortam.page, '/uyap/gozlem/kayit'), 0);
  await ortam.page.clock.runFor(4000);
  await until(() => partiler().length === 1, { aciklama: 'ilk tik' });
  assert.deepEqual(partiler()[0].govde.kayitlar.map((k) => k.kanal), ['baslangic', 'dom']);
  assert.equal(partiler()[0].jetonDogru, true);

  await ortam.page.evaluate(async (a) => { for (let i = 0; i < 10; i++) await fetch(a + '?n=' + i); }, servis.uzak('/seri'));
  await until(() => partiler().length === 2, { aciklama: 'on kayıt' });
  assert.equal(partiler()[1].govde.kayitlar.length, 10);

  await ortam.page.evaluate(async (a) => { for (let i = 0; i < 3; i++) await fetch(a + '?n=' + i); }, servis.uzak('/uc'));
  await ortam.page.clock.runFor(3900);
  assert.equal(await gonderilen(ortam.page, '/uyap/gozlem/kayit'), 2);
  await ortam.page.clock.runFor(100);
  await until(() => partiler().length === 3, { aciklama: 'ikinci tik' });
  assert.equal(partiler()[2].govde.kayitlar.length, 3);

  // With the core down the batch is lost: the page goes on, and the next batch holds only new records.
  ortam.core.durum.token = 'baska'; // the core now refuses the batches
  await ortam.page.evaluate(async (a) => { await fetch(a); }, servis.uzak('/kayip'));
  await ortam.page.clock.runFor(4000);
  await until(() => partiler().length === 4, { aciklama: 'reddedilen parti' });
  ortam.core.durum.token = 'pencere-jetonu';
  await ortam.page.evaluate(async (a) => { await fetch(a); }, servis.uzak('/son'));
  await ortam.page.goto(ortam.portal.url('/plain-liste.html'));
  await until(() => partiler().length >= 5, { aciklama: 'ayrılırken gönderilen parti' });
  const son = partiler()[4].govde.kayitlar;
  assert.deepEqual(son.map((k) => k.url.replace(/^.*\//, '')), ['son']);
  assert.deepEqual(hatalar, []);
});

test('one observer per window, and without the reader\'s configuration no batch leaves at all', async () => {
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { injections: 2 }));
  await ortam.page.goto(girisAdresi());
  await ortam.page.evaluate(async (a) => { await fetch(a); }, servis.yerel('/bir'));
  await kaydiBekle('fetch', '/bir');  // recorded once the answer is read, a moment after the page has it
  const hepsi = await kayitlar();
  assert.equal(hepsi.filter((k) => k.kanal === 'baslangic').length, 1);
  assert.equal(hepsi.filter((k) => k.kanal === 'fetch' && k.url.endsWith('/bir')).length, 1);
  await ortam.context.close();

  // The observer knows no core: without the reader's configuration its records are handed over and lost,
  // and the page is not disturbed.
  ({ context: ortam.context, page: ortam.page, hatalar } = await gozlemSayfasi(ortam.browser, ortam.core, { cfg: false }));
  await ortam.page.goto(girisAdresi());
  assert.ok(await ortam.page.evaluate(() => window.MvGozlem.bosalt()) > 0, 'records were handed over');
  assert.equal(await gonderilen(ortam.page, '/uyap/gozlem/kayit'), 0);
  assert.deepEqual(hatalar, []);
});
