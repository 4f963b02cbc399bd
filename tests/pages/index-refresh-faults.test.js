'use strict';
// The refresh cycle's guards: the focus stays where the lawyer put it, one card request of a kind at a
// time, a stale answer is dropped, a stalled body times out, a health answer that is no JSON object is a
// core error, and typed fields keep their value through the cycles.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };

test('the PIN field takes the focus once when the lock screen appears, never back from the lawyer', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  assert.equal(await o.deger(() => document.activeElement.id), 'epin');
  // The lawyer types elsewhere (the restore form's password, say), then clicks away.
  await o.page.evaluate(() => {
    const alan = document.createElement('input');
    alan.id = 'baskaAlan';
    document.getElementById('unlock').appendChild(alan);
    alan.focus();
  });
  await o.cevrim(3);
  assert.equal(await o.deger(() => document.activeElement.id), 'baskaAlan');
  await o.page.evaluate(() => document.activeElement.blur());
  await o.cevrim(3);
  assert.equal(await o.deger(() => document.activeElement.id), '', 'the poll does not take it back');
  // Locked again after an opening: a new appearance, a new focus.
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  assert.equal(await o.deger(() => document.activeElement.id), 'epin');
  await o.kapat();
});

// Counts, in the page, how many requests to each path run at once at most.
function eszamanliSay() {
  window.__enCok = {};
  const simdi = {};
  const asil = window.fetch;
  window.fetch = function (adres, ayar) {
    const yol = new URL(String(adres)).pathname;
    simdi[yol] = (simdi[yol] || 0) + 1;
    window.__enCok[yol] = Math.max(window.__enCok[yol] || 0, simdi[yol]);
    const bitti = () => { simdi[yol]--; };
    return asil.call(this, adres, ayar).then((r) => {
      const text = r.text.bind(r);
      r.text = () => text().finally(bitti);
      return r;
    }, (e) => { bitti(); throw e; });
  };
}

test('one card request of a kind at a time while the core is slow to answer', async () => {
  const o = await tezgah.ac({
    durum: DIREKT_KENDI_KART,
    betik: eszamanliSay,
    hazirla: (c) => c.ayarla('GET /kasa/kart-kasasi', { profil: 'varsayilan', aktif_mi: true, kartlar: [] }),
  });
  o.cekirdek.ayarla('GET /eimza5975/durum', ASILI);
  o.cekirdek.ayarla('GET /kasa/kart-kasasi', ASILI);
  await o.cevrim(5);
  const enCok = await o.deger(() => window.__enCok);
  assert.equal(enCok['/eimza5975/durum'], 1);
  assert.equal(enCok['/kasa/kart-kasasi'], 1);
  assert.ok(o.cekirdek.istekleri('GET', '/eimza5975/durum').length >= 3, 'the status is still asked for again after each time-out');
  await o.kapat();
});

test('an older health answer that arrives after a newer one is dropped', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  assert.deepEqual(await o.ekran(), ['unlock']);
  let ilk = true;
  o.cekirdek.ayarla('GET /health', () => {
    if (ilk) { ilk = false; return ASILI; }
    return { configured: true, unlocked: true, web_mode: 'yerel', pair_token: 'esle-1' };
  });
  await o.ilerle(3000); // this cycle's probe hangs
  await o.ilerle(3000); // the next one answers: the vault is open
  assert.deepEqual(await o.ekran(), ['opened']);
  await o.cekirdek.asiliyiYanitla({
    status: 200,
    headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' },
    body: JSON.stringify({ configured: true, unlocked: false, pair_token: 'eski' }),
  });
  await o.sakin();
  await o.ilerle(10);
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.metin('stat'), 'Kasa açık');
  await o.kapat();
});

// A response whose head arrives and whose body never does; like a real one it fails when the request
// is aborted.
function tikaliGovde() {
  const asil = window.fetch;
  window.fetch = function (adres, ayar) {
    if (!window.__tikali || new URL(String(adres)).pathname !== '/health') return asil.call(this, adres, ayar);
    window.__tikaliSayi = (window.__tikaliSayi || 0) + 1;
    const sinyal = ayar && ayar.signal;
    const govde = new ReadableStream({
      start(c) {
        if (sinyal) sinyal.addEventListener('abort', () => c.error(new DOMException('The operation was aborted.', 'AbortError')));
      },
    });
    return Promise.resolve(new Response(govde, { status: 200, headers: { 'Content-Type': 'application/json' } }));
  };
}

test('the time-out covers the body: a core that stalls after its head counts as not answering', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, betik: tikaliGovde });
  await o.page.evaluate(() => { window.__tikali = true; });
  await o.page.evaluate(() => {
    window.__jSonuc = null; // stays null while the request is pending
    j('/health', { timeoutMs: 4000 }).then(() => { window.__jSonuc = 'yanıt'; }, (e) => { window.__jSonuc = e.message; });
  });
  await o.ilerle(4000);
  assert.equal(await o.deger(() => window.__jSonuc), 'Çekirdek yanıt vermiyor (başlatılıyor olabilir)');
  await o.ilerle(4000);
  assert.ok(await o.deger(() => window.__mrvSaglikHata) >= 1);
  assert.equal(await o.metin('stat'), 'Uygulama başlatılıyor…');
  await o.kapat();
});

test('a health answer that is no JSON object is a core error, never the set-up screen', async () => {
  const govdeler = ['[]', '"metin"', 'null', '42', 'bozuk{', ''];
  const o = await tezgah.ac({});
  for (const g of govdeler) {
    await o.yukle({ hazirla: (c) => c.ayarla('GET /health', g) });
    assert.deepEqual(await o.ekran(), [], JSON.stringify(g));
    assert.equal(await o.metin('stat'), 'Uygulama başlatılıyor…', JSON.stringify(g));
    assert.equal(await o.deger(() => window.__mrvSaglikHata), 1, JSON.stringify(g));
  }
  // Past the threshold the diagnosis box appears, as for a core that does not answer.
  await o.cevrim(60);
  assert.equal(await o.gorunurMu('cekirdekUyari'), true);
  assert.deepEqual(await o.ekran(), []);
  await o.kapat();
});

test('fields the lawyer typed into keep their value through refresh cycles', async () => {
  const o = await tezgah.ac({
    saglik: { configured: false },
    hazirla: (c) => {
      c.ayarla('GET /kasa/profiller', { profiller: [{ profil: 'varsayilan', kurulu: false }, { profil: 'ayse', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }] });
      c.ayarla('GET /kasa/kart-kasasi', { profil: '', sebep: 'kart-yok', kartlar: [] });
    },
  });
  await o.page.fill('#skpin', '2468');
  await o.cevrim(3);
  o.cekirdek.ayarla('GET /kasa/kart-kasasi', { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Mehmet Kaya', cert_serial: '0B' }] });
  await o.cevrim(3);
  assert.equal(await o.deger(() => document.getElementById('skpin').value), '2468');

  await o.yukle({ durum: { bagli: false } });
  await o.page.fill('#ksifre', 'gizli söz');
  o.cekirdek.durum({ durum: 500, govde: { detail: 'x' } });
  await o.cevrim(2);
  o.cekirdek.durum({ bagli: false });
  await o.cevrim(2);
  assert.equal(await o.deger(() => document.getElementById('ksifre').value), 'gizli söz');
  await o.kapat();
});
