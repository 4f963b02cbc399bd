'use strict';
// Screens, tabs, the refresh cycle with its staged failure texts, the diagnosis box, the window reveal,
// and the rule that a steady poll writes nothing to the document.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };

test('each health answer selects its screen, status text, dot, tab bar and update card', async () => {
  const durumlar = [
    { saglik: { configured: false, unlocked: false }, ekran: 'setup', stat: 'Kasa kurulmadı', dot: 'dot off', sekme: false, guncel: true },
    { saglik: { configured: false, unlocked: true, web_mode: 'bulut' }, ekran: 'setup', stat: 'Kasa kurulmadı', dot: 'dot on', sekme: false, guncel: true },
    { saglik: { configured: true, unlocked: false, web_mode: 'bulut_sifreli' }, ekran: 'unlock', stat: 'Kasa kilitli', dot: 'dot off', sekme: false, guncel: true },
    { saglik: { configured: true, unlocked: true, web_mode: 'yerel' }, ekran: 'opened', stat: 'Kasa açık', dot: 'dot on', sekme: true, guncel: false },
    { saglik: { configured: true, unlocked: true, web_mode: undefined }, ekran: 'opened', stat: 'Kasa açık', dot: 'dot on', sekme: true, guncel: false },
    { saglik: { configured: true, unlocked: true, web_mode: 'bulut_sifreli' }, ekran: 'passiveWarn', stat: 'Lunvar pasif', dot: 'dot on', sekme: false, guncel: false, mod: 'Şifreli Bulut Kasa' },
    { saglik: { configured: true, unlocked: true, web_mode: 'standart' }, ekran: 'passiveWarn', stat: 'Lunvar pasif', dot: 'dot on', sekme: false, guncel: false, mod: 'Standart mod' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: DIREKT_KENDI_KART });
    const ad = JSON.stringify(d.saglik);
    assert.deepEqual(await o.ekran(), [d.ekran], ad);
    assert.equal(await o.metin('stat'), d.stat, ad);
    assert.equal(await o.deger(() => document.getElementById('dot').className), d.dot, ad);
    assert.equal(await o.gorunurMu('sekmeler'), d.sekme, ad);
    assert.equal(await o.gorunurMu('guncelKart'), d.guncel, ad);
    assert.equal(await o.deger(() => window._pencerePasif), d.ekran === 'passiveWarn', ad);
    if (d.mod) assert.equal(await o.metin('passiveModeTxt'), d.mod, ad);
    assert.deepEqual(await o.deger(() => window.__cspIhlalleri), [], ad);
  }
  await o.kapat();
});

test('before any answer no screen is shown and the status reads "Başlatılıyor…"', async () => {
  const o = await tezgah.ac({ hazirla: (c) => c.ayarla('GET /health', ASILI) });
  assert.deepEqual(await o.ekran(), []);
  assert.equal(await o.metin('stat'), 'Başlatılıyor…');
  assert.equal(await o.gorunurMu('sekmeler'), false);
  await o.kapat();
});

test('a failure after a screen was drawn keeps that screen and only changes the status line', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  assert.deepEqual(await o.ekran(), ['unlock']);
  o.cekirdek.ayarla('GET /health', KOPUK);
  await o.cevrim(3);
  assert.deepEqual(await o.ekran(), ['unlock']);
  assert.equal(await o.metin('stat'), 'Uygulama başlatılıyor…');
  assert.equal(await o.deger(() => document.getElementById('dot').className), 'dot off');
  assert.equal(await o.deger(() => window.__mrvSaglikHata), 3);
  // A probe that answers again resets the count.
  o.cekirdek.saglik({});
  await o.cevrim();
  assert.equal(await o.metin('stat'), 'Kasa kilitli');
  assert.equal(await o.deger(() => window.__mrvSaglikHata), 0);
  await o.kapat();
});

// The load runs the first probe; every 3-second cycle after it adds one failure.
async function basarisizKadar(o, n) {
  const simdi = await o.deger(() => window.__mrvSaglikHata);
  await o.cevrim(n - simdi);
  assert.equal(await o.deger(() => window.__mrvSaglikHata), n);
}

test('staged failure texts; the diagnosis box at the 11th failure only with a shell reason', async () => {
  const tani = { not: 'Çekirdek dosyası bulunamadı: /Applications/Lunvar.app', gunluk_yolu: '/Users/av/Library/Logs/kabuk.log', gunluk: ['[lunvar] satır 1', '[cekirdek] satır 2'] };
  const o = await tezgah.ac({ kopru: { cekirdek_tani: { deger: tani } }, hazirla: (c) => c.ayarla('GET /health', KOPUK) });
  assert.deepEqual(await o.ekran(), [], 'loading state: no screen');
  await basarisizKadar(o, 10);
  assert.equal(await o.metin('stat'), 'Uygulama başlatılıyor…');
  assert.equal(await o.deger(() => document.getElementById('cekirdekUyari')), null);
  await basarisizKadar(o, 11);
  assert.equal(await o.metin('stat'), 'Güvenlik çekirdeği hazırlanıyor…');
  assert.equal(await o.gorunurMu('cekirdekUyari'), true);
  const kutu = await o.deger(() => {
    const k = document.getElementById('cekirdekUyari');
    return {
      ilkMetin: k.firstChild.nodeValue,
      yol: k.querySelector('.tani-yol').textContent,
      baslik: k.querySelector('details > summary').textContent,
      satirlar: k.querySelector('details pre').textContent,
      sonraki: k.nextElementSibling.id,
    };
  });
  assert.deepEqual(kutu, {
    ilkMetin: tani.not,
    yol: 'Teknik günlük: /Users/av/Library/Logs/kabuk.log',
    baslik: 'Son günlük satırları',
    satirlar: '[lunvar] satır 1\n[cekirdek] satır 2',
    sonraki: 'durumKart',
  });
  await basarisizKadar(o, 60);
  assert.equal(await o.metin('stat'), 'Güvenlik çekirdeği hazırlanıyor…');
  await basarisizKadar(o, 61);
  assert.equal(await o.metin('stat'), 'Güvenlik çekirdeği başlatılamadı');
  // Filled again at the 61st: the additions replace the old ones instead of piling up.
  assert.equal(await o.deger(() => document.querySelectorAll('#cekirdekUyari .tani-yol, #cekirdekUyari details').length), 2);
  assert.equal(await o.deger(() => document.querySelectorAll('#cekirdekUyari').length), 1);
  assert.equal((await o.kopruCagrilari('cekirdek_tani')).length, 2, 'asked at the 11th and the 61st failure only');
  await basarisizKadar(o, 62);
  assert.equal(await o.metin('stat'), 'Güvenlik çekirdeği başlatılamadı');
  // A later answer hides the box.
  o.cekirdek.saglik({ configured: false });
  await o.cevrim();
  assert.equal(await o.gorunurMu('cekirdekUyari'), false);
  assert.deepEqual(await o.ekran(), ['setup']);
  await o.kapat();
});

test('without a known reason the box waits for the 61st failure and shows the general text', async () => {
  // A bridge that knows no reason: nothing at the 11th.
  const o = await tezgah.ac({ hazirla: (c) => c.ayarla('GET /health', KOPUK) });
  await basarisizKadar(o, 12);
  assert.equal(await o.deger(() => document.getElementById('cekirdekUyari')), null);
  assert.equal((await o.kopruCagrilari('cekirdek_tani')).length, 1);
  // A plain browser: the general text at the 61st.
  await o.yukle({ kopru: false, hazirla: (c) => c.ayarla('GET /health', KOPUK) });
  await basarisizKadar(o, 11);
  assert.equal(await o.deger(() => document.getElementById('cekirdekUyari')), null);
  await basarisizKadar(o, 60);
  assert.equal(await o.deger(() => document.getElementById('cekirdekUyari')), null);
  await basarisizKadar(o, 61);
  assert.equal(await o.gorunurMu('cekirdekUyari'), true);
  assert.equal(await o.metin('cekirdekUyari'),
    'Güvenlik çekirdeği (http://127.0.0.1:8791) 3 dakikadır yanıt vermiyor. Bu profilin çekirdeği başlatılamamış olabilir ' +
    'ya da portunu başka bir uygulama kullanıyor olabilir. Uygulamayı tamamen kapatıp yeniden açın; sorun sürerse ' +
    'bilgisayarı yeniden başlatın.');
  await o.kapat();
});

test('a health probe that times out counts as a failure after 4 s', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  o.cekirdek.ayarla('GET /health', ASILI);
  await o.ilerle(3000); // the cycle starts its probe, which hangs
  assert.equal(await o.deger(() => window.__mrvSaglikHata), 0);
  await o.ilerle(3999);
  // The 3 s timer started a second probe meanwhile; the first one is aborted only now.
  assert.equal(await o.deger(() => window.__mrvSaglikHata), 0);
  await o.ilerle(1);
  assert.equal(await o.deger(() => window.__mrvSaglikHata), 1);
  assert.deepEqual(await o.ekran(), ['unlock']);
  await o.kapat();
});

test('tabs: a click selects a tab, the poll keeps it, reopening after a lock lands on "Kasa"', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true } });
  const panel = () => o.deger(() => ({
    on: [...document.querySelectorAll('[data-sekme].on')].map((t) => t.getAttribute('data-sekme')),
    gorunen: [...new Set([...document.querySelectorAll('[data-panel]')].filter((p) => p.style.display === 'block').map((p) => p.getAttribute('data-panel')))],
  }));
  assert.deepEqual(await panel(), { on: ['kasa'], gorunen: ['kasa'] });
  assert.deepEqual(await o.deger(() => [...document.querySelectorAll('#sekmeler button')].map((b) => b.textContent)), ['Kasa', 'Yedek']);
  await o.page.click('[data-sekme="yedek"]');
  assert.deepEqual(await panel(), { on: ['yedek'], gorunen: ['yedek'] });
  await o.cevrim(3);
  assert.deepEqual(await panel(), { on: ['yedek'], gorunen: ['yedek'] });
  assert.equal(await o.gorunurMu('safariSerit'), false, 'the Safari strip is not a tab panel');
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['unlock']);
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.deepEqual(await panel(), { on: ['kasa'], gorunen: ['kasa'] });
  await o.kapat();
});

test('the open screen runs the bind offer once per opening and the strict line every cycle', async () => {
  const o = await tezgah.ac({
    saglik: { unlocked: true },
    hazirla: () => {},
  });
  await o.page.evaluate(() => {
    window.__sayac = { teklif: 0, siki: 0 };
    window.baglaTeklifDenetle = () => { window.__sayac.teklif++; };
    window.sikiDurumYaz = () => { window.__sayac.siki++; };
    window._eimzaGerekli = true;
    document.getElementById('baglaSonuc').textContent = 'eski sonuç';
  });
  await o.cevrim(2);
  assert.deepEqual(await o.deger(() => window.__sayac), { teklif: 0, siki: 2 }, 'no transition: no new offer');
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  await o.page.evaluate(() => { window._eimzaGerekli = true; });
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim(3);
  assert.deepEqual(await o.deger(() => window.__sayac), { teklif: 1, siki: 5 });
  assert.equal(await o.deger(() => window._eimzaGerekli), false);
  assert.equal(await o.metin('baglaSonuc'), '');
  await o.kapat();
});

test('the window is revealed through "hazir" once the first frames are painted; no bridge, no call', async () => {
  const o = await tezgah.ac({ saglik: { configured: false } });
  await o.ilerle(100);
  assert.equal((await o.kopruCagrilari('hazir')).length, 1);
  await o.cevrim(2);
  assert.equal((await o.kopruCagrilari('hazir')).length, 1, 'only once per load');

  await o.yukle({ kopru: false, saglik: { configured: false } });
  await o.ilerle(100);
  assert.equal(await o.deger(() => window.__KABUK__), undefined);
  assert.deepEqual(await o.ekran(), ['setup'], 'a plain browser still works');
  assert.deepEqual(await o.deger(() => window.__cspIhlalleri), []);
  await o.kapat();
});

test('a page loaded in a still hidden window, which gets no animation frames, still calls "hazir"', async () => {
  const o = await tezgah.ac({
    saglik: { configured: false },
    betik: () => {
      Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => 'hidden' });
      window.requestAnimationFrame = () => 0;
    },
  });
  await o.ilerle(1);
  assert.equal((await o.kopruCagrilari('hazir')).length, 1);
  await o.ilerle(1000);
  assert.equal((await o.kopruCagrilari('hazir')).length, 1, 'once');
  await o.kapat();
});

test('the page runs under the shell policy: its own scripts pass, an injected inline script is blocked', async () => {
  const o = await tezgah.ac({});
  const sonuc = await o.page.evaluate(() => {
    const s = document.createElement('script');
    s.textContent = 'window.__enjekte = 1;';
    document.body.appendChild(s);
    return window.__enjekte === undefined;
  });
  assert.equal(sonuc, true);
  const ihlaller = await o.deger(() => window.__cspIhlalleri);
  assert.equal(ihlaller.length, 1);
  assert.match(ihlaller[0], /^script-src/);
  await o.kapat();
});

test('the document becoming visible runs a refresh at once', async () => {
  const o = await tezgah.ac({});
  const once = o.cekirdek.istekleri('GET', '/health').length;
  await o.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('GET', '/health').length, once + 1);
  await o.kapat();
});

// ---- Idempotent writes ----------------------------------------------------------------------------

async function mutasyonSay(o, cevrimSayisi) {
  await o.page.evaluate(() => {
    window.__mutasyon = [];
    window.__gozlemci = new MutationObserver((kayitlar) => {
      for (const k of kayitlar) {
        window.__mutasyon.push(`${k.type} ${k.target.id || k.target.nodeName} ${k.attributeName || ''}`);
      }
    });
    window.__gozlemci.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  await o.cevrim(cevrimSayisi);
  return o.page.evaluate(() => { window.__gozlemci.takeRecords(); return window.__mutasyon; });
}

test('a steady refresh cycle makes no DOM mutation on any screen (20 cycles each)', async () => {
  const durumlar = [
    { ad: 'setup', saglik: { configured: false } },
    { ad: 'unlock, direct path, own card', saglik: {}, durum: DIREKT_KENDI_KART },
    { ad: 'unlock, Adalet E-imza, own card', saglik: {}, durum: { bagli: true, servis: true, kart: 'k1', sahip: 'CN=Ayşe Yılmaz', sertifika_id: 's1', kartlar: [{ sertifika_id: 's1', sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A1B' }] } },
    { ad: 'unlock, password vault', saglik: {}, durum: { bagli: false } },
    { ad: 'unlock, strict vault with Adalet E-imza open', saglik: {}, durum: { bagli: true, kart_muhru_v2: true, dogrudan_kart: false, dogrudan_neden: 'ADALET_ACIK', bagli_gecerlilik_sonu: '2023-01-01T00:00:00Z' } },
    { ad: 'opened', saglik: { unlocked: true } },
    { ad: 'passive', saglik: { unlocked: true, web_mode: 'bulut_sifreli' } },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: d.durum });
    await o.cevrim(1);
    const mutasyonlar = await mutasyonSay(o, 20);
    assert.deepEqual(mutasyonlar, [], d.ad);
  }
  await o.kapat();
});

test('the poll never closes a block the lawyer opened or wipes a password being typed', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('kurtarBlok'), true);
  assert.equal(await o.deger(() => window._geriYukleGoster), true);
  await o.cevrim(20);
  assert.equal(await o.gorunurMu('kurtarBlok'), true);
  // A screen change closes it again.
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  assert.equal(await o.gorunurMu('kurtarBlok'), false);
  assert.equal(await o.deger(() => window._geriYukleGoster), false);
  await o.kapat();

  const s = await tezgah.ac({ durum: { bagli: false } });
  await s.page.fill('#ksifre', 'yarım şif');
  await s.cevrim(5);
  assert.equal(await s.deger(() => document.getElementById('ksifre').value), 'yarım şif');
  // Even a status read that fails leaves the typed password alone.
  s.cekirdek.durum(KOPUK);
  await s.cevrim(2);
  assert.equal(await s.deger(() => document.getElementById('ksifre').value), 'yarım şif');
  assert.equal(await s.gorunurMu('sifreBlok'), true);
  await s.kapat();
});
