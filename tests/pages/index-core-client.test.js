'use strict';
// How the page finds its core and talks to it: the base address, the pair header, the request helper's
// time-outs and the shape of its errors.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK, BILINMIYOR_PIN } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const ZAMAN_ASIMI = 'Çekirdek yanıt vermiyor (başlatılıyor olabilir)';

test('without a bridge the "taban" parameter is taken only for 127.0.0.1 with a bare port', async () => {
  const durumlar = [
    { sorgu: '', port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:8795', port: '8795' },
    { sorgu: '?taban=' + encodeURIComponent('http://127.0.0.1:8797'), port: '8797' },
    { sorgu: '?taban=http://localhost:8795', port: '8791' },
    { sorgu: '?taban=http://127.0.0.2:8795', port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:8795/health', port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:8795/', port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:', port: '8791' },
    { sorgu: '?taban=https://127.0.0.1:8795', port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:8795' + encodeURIComponent('\n'), port: '8791' },
    { sorgu: '?taban=http://127.0.0.1:8795@evil.example:8795', port: '8791' },
  ];
  const o = await tezgah.ac({ kopru: false, sorgu: durumlar[0].sorgu });
  for (const d of durumlar) {
    await o.yukle({ sorgu: d.sorgu });
    const portlar = [...new Set(o.cekirdek.istekler.map((i) => i.port))];
    assert.deepEqual(portlar, [d.port], d.sorgu);
    assert.deepEqual(await o.deger(() => BASE), `http://127.0.0.1:${d.port}`, d.sorgu);
  }
  await o.kapat();
});

test('with a bridge the core address comes from "agent_taban", asked once per load', async () => {
  const durumlar = [
    { kopru: { agent_taban: { deger: 'http://127.0.0.1:8796' } }, port: '8796' },
    { kopru: { agent_taban: { deger: 'http://localhost:8796' } }, port: '8791' },
    { kopru: { agent_taban: { deger: 'http://127.0.0.1:8796/x' } }, port: '8791' },
    { kopru: { agent_taban: { deger: 8796 } }, port: '8791' },
    { kopru: { agent_taban: { hata: 'komut yok' } }, port: '8791' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    // The query parameter is for a plain browser only.
    await o.yukle({ kopru: d.kopru, sorgu: '?taban=http://127.0.0.1:8799' });
    await o.cevrim(3);
    const portlar = [...new Set(o.cekirdek.istekler.map((i) => i.port))];
    assert.deepEqual(portlar, [d.port], JSON.stringify(d.kopru));
    assert.equal((await o.kopruCagrilari('agent_taban')).length, 1);
    assert.ok(o.cekirdek.istekleri('GET', '/health').length >= 4);
  }
  await o.kapat();
});

test('the pair header is sent only after a health answer carried "pair_token"', async () => {
  const o = await tezgah.ac({ saglik: { pair_token: undefined } });
  // The health probe and the lock-screen status (the vault list and the card following ask the core too).
  const esler = () => o.cekirdek.istekler.filter((i) => i.yol === '/health' || i.yol === '/eimza5975/durum')
    .map((i) => `${i.yol} ${i.basliklar['x-mrv-pair'] || '-'}`);
  assert.deepEqual(esler(), ['/health -', '/eimza5975/durum -']);
  await o.cevrim();
  assert.deepEqual(esler().slice(2), ['/health -', '/eimza5975/durum -']);
  o.cekirdek.saglik({ pair_token: 'tok-42' });
  await o.cevrim(2);
  assert.deepEqual(esler().slice(4), ['/health -', '/eimza5975/durum tok-42', '/health tok-42', '/eimza5975/durum tok-42']);
  assert.equal(await o.deger(() => PAIR), 'tok-42');
  // Every call carries the JSON content type.
  assert.ok(o.cekirdek.istekler.every((i) => i.basliklar['content-type'] === 'application/json'));
  await o.kapat();
});

// Starts j in the page; its outcome lands in window.__sonuc.
function jBaslat(o, yol, secenek) {
  return o.page.evaluate(([y, s]) => {
    window.__sonuc = null;
    j(y, s).then(
      (v) => { window.__sonuc = { tamam: v }; },
      (e) => { window.__sonuc = { hata: e.message, kod: e.kod === undefined ? null : e.kod, durum: e.durum === undefined ? null : e.durum, veri: e.veri === undefined ? null : e.veri, metin: String(e) }; },
    );
  }, [yol, secenek]);
}

// A PIN-carrying request that times out may have reached the card: its outcome is unknown.
test('time-outs: 4 s for a GET, 30 s for a POST, 120 s for a card endpoint, or the caller\'s own', async () => {
  const durumlar = [
    { yol: '/kasa/profiller', secenek: {}, sure: 4000 },
    { yol: '/lock', secenek: { method: 'POST', body: '{}' }, sure: 30000 },
    { yol: '/eimza5975/unlock', secenek: { method: 'POST', body: '{}' }, sure: 120000, hata: BILINMIYOR_PIN },
    { yol: '/eimza5975/kasa-kur', secenek: { method: 'POST', body: '{}' }, sure: 120000, hata: BILINMIYOR_PIN },
    { yol: '/eimza5975/kasa-bagla', secenek: { method: 'POST', body: '{}' }, sure: 120000, hata: BILINMIYOR_PIN },
    { yol: '/eimza5975/giris-imza', secenek: { method: 'POST', body: '{}' }, sure: 120000, hata: BILINMIYOR_PIN },
    { yol: '/eimza5975/escrow-kurtar', secenek: { method: 'POST', body: '{}' }, sure: 120000, hata: BILINMIYOR_PIN },
    { yol: '/eimza5975/durum', secenek: {}, sure: 4000 },
    { yol: '/kasa/profiller', secenek: { timeoutMs: 20000 }, sure: 20000 },
    { yol: '/kasa/tam-yedek', secenek: { method: 'POST', body: '{}', timeoutMs: 1200000 }, sure: 1200000, hata: BILINMIYOR_PIN },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    o.cekirdek.ayarla(`${d.secenek.method || 'GET'} ${d.yol}`, ASILI);
    await jBaslat(o, d.yol, d.secenek);
    // A jump fires each due timer once, so the 3-second cycle does not run hundreds of times here.
    await o.page.clock.fastForward(d.sure - 1);
    await o.sakin();
    assert.equal(await o.deger(() => window.__sonuc), null, `${d.yol} still waits at ${d.sure - 1} ms`);
    await o.page.clock.fastForward(1);
    await o.sakin();
    assert.deepEqual(await o.deger(() => window.__sonuc && window.__sonuc.hata), d.hata || ZAMAN_ASIMI, d.yol);
  }
  await o.kapat();
});

test('an answer that arrived in time is not aborted later', async () => {
  const o = await tezgah.ac({ saglik: { configured: false } });
  o.cekirdek.ayarla('GET /yavas', { tamam: 1 });
  await jBaslat(o, '/yavas', {});
  await o.sakin();
  await o.ilerle(5000);
  assert.deepEqual(await o.deger(() => window.__sonuc), { tamam: { tamam: 1 } });
  await o.kapat();
});

test('error shaping: the message comes from "detail", structured details keep their code and data', async () => {
  const durumlar = [
    { cevap: { durum: 409, govde: { detail: { kod: 'PIN_HATALI', mesaj: 'PIN hatalı; PIN karta gitti.', kalan_dogrudan_deneme: 2 } } },
      beklenen: { hata: 'PIN hatalı; PIN karta gitti.', kod: 'PIN_HATALI', durum: 409, veri: { kod: 'PIN_HATALI', mesaj: 'PIN hatalı; PIN karta gitti.', kalan_dogrudan_deneme: 2 } } },
    { cevap: { durum: 403, govde: { detail: 'Eşleşme belirteci geçersiz' } }, beklenen: { hata: 'Eşleşme belirteci geçersiz', kod: null, durum: 403, veri: null } },
    { cevap: { durum: 400, govde: { detail: { message: 'bad input' } } }, beklenen: { hata: 'bad input', kod: null, durum: 400, veri: { message: 'bad input' } } },
    { cevap: { durum: 409, govde: { detail: { kod: 'KART_YOK' } } }, beklenen: { hata: 'HTTP 409', kod: 'KART_YOK', durum: 409, veri: { kod: 'KART_YOK' } } },
    { cevap: { durum: 400, govde: { detail: { kod: 'X', mesaj: { ic: 1 } } } }, beklenen: { hata: 'HTTP 400', kod: 'X', durum: 400, veri: { kod: 'X', mesaj: { ic: 1 } } } },
    { cevap: { durum: 400, govde: { detail: '' } }, beklenen: { hata: 'HTTP 400', kod: null, durum: 400, veri: null } },
    { cevap: { durum: 422, govde: { detail: [{ loc: ['body'], msg: 'field required' }] } }, beklenen: { hata: 'HTTP 422', kod: null, durum: 422, veri: null } },
    { cevap: { durum: 404, govde: '' }, beklenen: { hata: 'HTTP 404', kod: null, durum: 404, veri: null } },
    { cevap: { durum: 502, govde: '<html>Bad gateway</html>' }, beklenen: { hata: 'HTTP 502', kod: null, durum: 502, veri: null } },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    o.cekirdek.ayarla('POST /deneme', d.cevap);
    await jBaslat(o, '/deneme', { method: 'POST', body: '{}' });
    await o.sakin();
    const sonuc = await o.deger(() => window.__sonuc);
    assert.ok(!sonuc.metin.includes('[object Object]'), JSON.stringify(d.cevap));
    delete sonuc.metin;
    assert.deepEqual(sonuc, d.beklenen, JSON.stringify(d.cevap));
  }
  await o.kapat();
});

test('a successful answer is its parsed body; an empty or unparsable body is an empty object', async () => {
  const durumlar = [
    { govde: { a: 1, b: [2] }, beklenen: { a: 1, b: [2] } },
    { govde: '', beklenen: {} },
    { govde: 'not json', beklenen: {} },
    { govde: 'null', beklenen: {} },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    o.cekirdek.ayarla('GET /govde', { durum: 200, govde: d.govde });
    await jBaslat(o, '/govde', {});
    await o.sakin();
    assert.deepEqual(await o.deger(() => window.__sonuc), { tamam: d.beklenen }, JSON.stringify(d.govde));
  }
  await o.kapat();
});

// The page cannot tell a refused connection from one reset after the core read the PIN.
test('a lost connection says the core could not be reached, and for a PIN-carrying request that its outcome is unknown', async () => {
  const durumlar = [
    { yol: '/kapali', hata: 'Güvenlik çekirdeğine ulaşılamadı.' },
    { yol: '/eimza5975/unlock', hata: BILINMIYOR_PIN },
    { yol: '/kasa/tam-yedek', hata: BILINMIYOR_PIN },
    { yol: '/kasa/sil', hata: BILINMIYOR_PIN },
    { yol: '/kasa/silinenler', hata: 'Güvenlik çekirdeğine ulaşılamadı.' },
  ];
  const o = await tezgah.ac({ saglik: { configured: false } });
  for (const d of durumlar) {
    o.cekirdek.ayarla(`GET ${d.yol}`, KOPUK);
    await jBaslat(o, d.yol, {});
    await o.sakin();
    const sonuc = await o.deger(() => window.__sonuc);
    assert.equal(sonuc.hata, d.hata, d.yol);
    assert.equal(sonuc.durum, null, d.yol);
  }
  await o.kapat();
});
