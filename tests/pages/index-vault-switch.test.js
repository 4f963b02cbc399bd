'use strict';
// One vault at a time: a vault change the page did not make is a switch, a late answer never lands on the
// next vault, no card work goes out during a switch, every PIN request names its vault, the card map gets
// the vault shown, two lawyers of the same name stay two, and the bind question ends with its card.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, bekletilen } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const AYSE = 'CN=Ayşe Yılmaz,SERIALNUMBER=11111111110,C=TR';
const DIREKT = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: AYSE };
const PIN = '482915';

const gizliDegerler = (o) => o.deger(() => Object.fromEntries([...document.querySelectorAll('input[data-gizli]')].map((e) => [e.id, e.value])));
const bosGizliler = (o) => o.deger(() => Object.fromEntries([...document.querySelectorAll('input[data-gizli]')].map((e) => [e.id, ''])));

test('the core serving another vault with both vaults open: secrets wiped, the deletion form reset, the new vault opened afresh', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true, profil: 'varsayilan' } });
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#tamYedekBolum summary');
  await o.page.click('#kasaSilBolum summary');
  await o.page.fill('#tamYedekPin', PIN);
  await o.page.fill('#kasaSilKanit', PIN);
  await o.page.fill('#kasaSilYazi', 'SİL');
  await o.page.check('#kasaSilYedeksiz');
  assert.equal(await o.etkinMi('kasaSilBtn'), true);
  // The page gave up on its switch, the core applied it later: health now names the other vault.
  o.cekirdek.saglik({ unlocked: true, profil: 'mehmetkaya' });
  await o.cevrim();
  assert.equal(await o.deger(() => window._aktifProfil), 'mehmetkaya');
  assert.deepEqual(await gizliDegerler(o), await bosGizliler(o));
  assert.deepEqual(await o.deger(() => [document.getElementById('kasaSilYazi').value, document.getElementById('kasaSilYedeksiz').checked]), ['', false]);
  assert.equal(await o.etkinMi('kasaSilBtn'), false);
  assert.equal(await o.deger(() => document.querySelector('[data-sekme].on').getAttribute('data-sekme')), 'kasa', 'a new opening');
  await o.kapat();
});

test('an answer that waited across a switch is dropped', async () => {
  const durumlar = [
    {
      ad: 'an export without a PIN, held on A and answered on B',
      saglik: { unlocked: true },
      hazirla: (c, tut) => c.ayarla('POST /kasa/tam-yedek', tut),
      baslat: async (o) => {
        await o.page.click('[data-sekme="yedek"]');
        await o.page.click('#tamYedekBolum summary');
        await o.page.click('#tamYedekBtn');
      },
      cevap: { ok: true, yol: '/Users/a/Desktop/A.mrvkasa', boyut: 1, belge: 1, eimza_bagli: true },
      bak: (o) => o.deger(() => ({ sonuc: document.getElementById('tamYedekSonuc').textContent, yedek: _yedekAlindiMi() })),
      beklenen: { sonuc: '', yedek: false },
    },
    {
      ad: 'the lock-screen status of A answered on B',
      saglik: {},
      hazirla: (c, tut) => c.ayarla('GET /eimza5975/durum', tut),
      baslat: async () => {},
      cevap: { ...DIREKT },
      bak: (o) => o.deger(() => ({ bilgi: document.getElementById('acBilgi').textContent, acik: !document.getElementById('epin').disabled })),
      beklenen: { bilgi: 'E-imza durumu okunamadı; yeniden deneniyor…', acik: false },
    },
  ];
  for (const d of durumlar) {
    const tut = bekletilen();
    const o = await tezgah.ac({ saglik: d.saglik, hazirla: (c) => d.hazirla(c, tut) });
    await d.baslat(o);
    await o.sakin();
    // B's status cannot be read either: only A's late answer could open anything.
    o.cekirdek.ayarla('GET /eimza5975/durum', { durum: 500, govde: { detail: 'x' } });
    o.cekirdek.saglik({ ...d.saglik, profil: 'mehmetkaya' });
    await o.cevrim();
    assert.equal(await o.deger(() => window._aktifProfil), 'mehmetkaya', d.ad);
    tut.birak(d.cevap);
    await o.sakin();
    assert.deepEqual(await d.bak(o), d.beklenen, d.ad);
    await o.kapat();
  }
});

test('no card work while a switch runs: the set-up PIN is not sent to the vault being left', async () => {
  const gecis = bekletilen();
  const o = await tezgah.ac({
    saglik: { configured: false, profil: 'mehmetkaya' },
    hazirla: (c) => {
      c.ayarla('GET /kasa/profiller', { profiller: [{ profil: 'varsayilan', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }, { profil: 'mehmetkaya', kurulu: false, aktif: true }] });
      c.ayarla('POST /kasa/aktif', gecis);
      c.ayarla('POST /eimza5975/kasa-kur', { ok: true });
    },
  });
  await o.page.click('#setupGeri button');
  await o.sakin();
  await o.page.fill('#skpin', PIN);
  await o.page.click('#kurBtn');
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('POST', '/eimza5975/kasa-kur').length, 0);
  assert.equal(await o.metin('kurErr'), 'Kasa geçişi sürüyor; bitince tekrar deneyin. PIN gönderilmedi.');
  gecis.birak({ ok: true });
  await o.sakin();
  await o.kapat();
});

test('every PIN, restore and delete request names the vault shown; the card map records the card for it', async () => {
  const KENDI = { bagli: true, servis: true, kart: 'k', sahip: AYSE, sertifika_id: 's1', kartlar: [{ sertifika_id: 's1', sahip: AYSE, cert_serial: '0A1B' }] };
  const o = await tezgah.ac({
    saglik: { profil: 'ofis2' },
    durum: KENDI,
    hazirla: (c) => c.ayarla('POST /eimza5975/unlock', { ok: true }),
  });
  assert.deepEqual((await o.kopruCagrilari('profil_kart_kaydet')).map((c) => c.args), [{ parmakizi: '0A1B', profil: 'ofis2' }]);
  await o.page.fill('#epin', PIN);
  await o.page.click('#acBtn');
  await o.sakin();
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock').map((i) => i.govde), [{ pin: PIN, profil: 'ofis2' }]);

  o.cekirdek.saglik({ profil: 'ofis2', unlocked: true });
  o.cekirdek.ayarla('POST /kasa/tam-yedek', { ok: true, yol: '/x.mrvkasa', eimza_bagli: true });
  o.cekirdek.ayarla('POST /kasa/sil', { ok: true });
  await o.cevrim();
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#tamYedekBolum summary');
  await o.page.fill('#tamYedekPin', PIN);
  await o.page.click('#tamYedekBtn');
  await o.sakin();
  await o.page.click('#kasaSilBolum summary');
  await o.page.fill('#kasaSilYazi', 'SİL');
  await o.page.fill('#kasaSilKanit', PIN);
  await o.page.click('#kasaSilBtn');
  await o.sakin();
  assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/tam-yedek').map((i) => i.govde.profil), ['ofis2']);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/sil').map((i) => i.govde.profil), ['ofis2']);
  await o.kapat();
});

test('two lawyers of the same name: the serial number decides, never the name', async () => {
  const ayniAd = (seri) => `CN=Ayşe Yılmaz,SERIALNUMBER=${seri},C=TR`;
  const yabanci = (sahip) => ({ profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip, cert_serial: '0B', gecerlilik_sonu: '2030-01-01T00:00:00Z' }] });
  const ADALET = { bagli: true, servis: true, kart: 'k', bagli_kart_takili: false, kart_ozet_var: true, bagli_sahip: AYSE };
  const YENILENMIS = /^Kartınızın sertifikası yenilenmiş/;
  const durumlar = [
    { ad: 'direct mode, another lawyer', durum: DIREKT, kk: yabanci(ayniAd('22222222220')), yenilenmis: false },
    { ad: 'direct mode, the same lawyer renewed', durum: DIREKT, kk: yabanci(ayniAd('11111111110')), yenilenmis: true },
    { ad: 'Adalet E-imza, another lawyer', durum: { ...ADALET, kartlar: [{ sertifika_id: 'x', sahip: ayniAd('22222222220'), cert_serial: '0B' }] }, yenilenmis: false },
    { ad: 'Adalet E-imza, the same lawyer renewed', durum: { ...ADALET, kartlar: [{ sertifika_id: 'x', sahip: ayniAd('11111111110'), cert_serial: '0B' }] }, yenilenmis: true },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ durum: d.durum, hazirla: (c) => { if (d.kk) c.ayarla('GET /kasa/kart-kasasi', d.kk); } });
    await o.cevrim();
    const bilgi = await o.metin('acBilgi');
    if (d.yenilenmis) assert.match(bilgi, YENILENMIS, d.ad);
    else assert.doesNotMatch(bilgi, YENILENMIS, d.ad);
    assert.equal(await o.gorunurMu('ikinciKutu'), !d.yenilenmis, `${d.ad}: a second vault is offered only to another lawyer`);
    assert.equal(await o.etkinMi('epin'), false, d.ad);
  }
  // The vault named after the holder belongs to the other Ayşe Yılmaz: a vault of her own, never hers.
  const karar = await o.page.evaluate(([a, b]) => [
    _adinKasasi([{ profil: 'ayseyilmaz', kurulu: true, kart_sahibi: a }], 'ayseyilmaz', b),
    _adinKasasi([{ profil: 'ayseyilmaz', kurulu: true, kart_sahibi: a }], 'ayseyilmaz', a),
    _adinKasasi([{ profil: 'ayseyilmaz', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }], 'ayseyilmaz', b),
  ], [ayniAd('11111111110'), ayniAd('22222222220')]);
  assert.deepEqual(karar, [{ ad: 'ayseyilmaz2', yeni: true }, { ad: 'ayseyilmaz', yeni: false }, { ad: 'ayseyilmaz', yeni: false }]);
  await o.kapat();
});

test('the "bind this other card?" question ends when the card changes; "Evet" then sends nothing', async () => {
  let kart = { profil: 'varsayilan', aktif_mi: true, kartlar: [{ sahip: AYSE, cert_serial: '0A' }] };
  const o = await tezgah.ac({
    saglik: { unlocked: true },
    durum: { bagli: false, servis: true, kart: 'k', kartlar: [{ sertifika_id: 's1', sahip: AYSE }] },
    hazirla: (c) => {
      c.ayarla('GET /kasa/kart-kasasi', () => kart);
      c.ayarla('POST /eimza5975/kasa-bagla', { durum: 409, govde: { detail: { kod: 'BASKA_KART', mesaj: 'onay gerekir' } } });
    },
  });
  await o.page.fill('#bpin', PIN);
  await o.page.click('#baglaBtn');
  await o.sakin();
  assert.equal(await o.gorunurMu('baglaOnay'), true);
  kart = { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Mehmet Kaya,SERIALNUMBER=3', cert_serial: '0C' }] };
  await o.cevrim();
  assert.equal(await o.gorunurMu('baglaOnay'), false);
  assert.equal(await o.deger(() => document.getElementById('bpin').value), '');
  assert.equal(await o.metin('baglaErr'), "Takılı kart değişti; kasanız değiştirilmedi. Bağlamak için PIN'inizi yeniden girin.");
  await o.deger(() => _baglaGonder(true));
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('POST', '/eimza5975/kasa-bagla').length, 1);
  await o.kapat();
});
