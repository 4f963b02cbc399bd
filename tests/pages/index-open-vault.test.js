'use strict';
// The open vault's "Kasa" tab: the lock button, the strict-binding line and the offer to bind the vault
// to the card (its three reasons, "Daha sonra", the confirmation about another card).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const ACIK = { unlocked: true };
const KART = { sahip: 'CN=Ayşe Yılmaz, C=TR', sertifika_id: 's1' };

const teklif = (o) => o.deger(() => {
  const g = (id) => { const e = document.getElementById(id); return !!e && e.getClientRects().length > 0; };
  return {
    blok: g('baglaBlok'),
    baslik: document.getElementById('baglaBaslik').textContent,
    bilgi: document.getElementById('baglaBilgi').textContent,
    dugme: document.getElementById('baglaBtn').textContent,
    pin: g('baglaPinSatir'),
    sonra: g('baglaSonraBtn'),
  };
});

test('the bind offer: not bound, old seal, expired certificate; nothing when the core does not ask', async () => {
  const durumlar = [
    {
      ad: 'password vault', durum: { bagli: false, servis: true, kart: 'k1', kartlar: [KART] },
      beklenen: { blok: true, baslik: 'Kasanızı e-imzanıza bağlayın', dugme: 'Bağla', pin: true, sonra: true,
        bilgi: "Kasanız e-imzanıza bağlı değil. Takılı kartı (Ayşe Yılmaz) bağlarsanız kasanız bundan sonra kart PIN'inizle açılır; kart kaybında e-posta + SMS ile yeni e-imza tanımlarsınız." },
    },
    {
      ad: 'old card seal', durum: { bagli: true, kart_yeniden_bagla: true, dogrudan_kart: true, kart_isi_hazir: true },
      beklenen: { blok: true, baslik: 'Kasanızı e-imzanıza bağlayın', dugme: 'Kartıma bağla', pin: true, sonra: false,
        bilgi: "Kasanız eski kart mührünü taşıyor. Kart PIN'inizi bir kez girin; kasanız kartınıza yeniden bağlanır ve bundan sonra kartınız ve PIN'inizle açılır." },
    },
    {
      ad: 'expired bound certificate', durum: { bagli: true, yenilenen_karti_bagla: true, servis: true, bagli_gecerlilik_sonu: '2024-01-31T21:30:00Z' },
      beklenen: { blok: true, baslik: 'Yenilenen kartınızı kasanıza bağlayın', dugme: 'Yenilenen kartımı bağla', pin: true, sonra: true,
        bilgi: "Kasanızın bağlı olduğu e-imza sertifikasının süresi 01.02.2024 tarihinde doldu. Sertifikanızı yenilediyseniz yenilenen kartınızı takın ve PIN'ini girin: kasanız yeni kartınıza bağlanır, eski kart kasayı bir daha açamaz. Henüz yenilemediyseniz “Daha sonra”ya basın." },
    },
    {
      ad: 'not bound, Adalet E-imza answers, no card', durum: { bagli: false, servis: true },
      beklenen: { blok: true, baslik: 'Kasanızı e-imzanıza bağlayın', dugme: 'Bağla', pin: false, sonra: true,
        bilgi: 'Kasanız e-imzaya bağlı değil. Bağlamak için kartınızı takın; takınca PIN alanı burada açılır.' },
    },
    { ad: 'bound, nothing asked', durum: { bagli: true, servis: true, kart: 'k1' }, beklenen: { blok: false } },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, durum: d.durum });
    const t = await teklif(o);
    if (!d.beklenen.blok) assert.equal(t.blok, false, d.ad);
    else assert.deepEqual(t, d.beklenen, d.ad);
  }
  await o.kapat();
});

test('an expired certificate with no card path shows why and checks again every 3 s until the card is ready', async () => {
  const yok = { bagli: true, yenilenen_karti_bagla: true, servis: false, kart_isi_hazir: false, adalet_acik: false, dogrudan_neden: 'SURUCU_YOK' };
  const o = await tezgah.ac({ saglik: ACIK, durum: yok });
  assert.equal((await teklif(o)).bilgi, "E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı. Adalet E-imza'yı açarsanız PIN alanı burada kendiliğinden açılır.");
  assert.equal((await teklif(o)).pin, false);
  const once = o.cekirdek.istekleri('GET', '/eimza5975/durum').length;
  for (let i = 0; i < 3; i++) await o.ilerle(3000);
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/durum').length, once + 3);
  o.cekirdek.durum({ ...yok, kart_isi_hazir: true });
  await o.ilerle(3000);
  assert.equal((await teklif(o)).pin, true);
  for (let i = 0; i < 3; i++) await o.ilerle(3000);
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/durum').length, once + 4, 'no more polling once the PIN row shows');
  await o.kapat();
});

test('"Daha sonra" hides the offer for this opening only', async () => {
  const o = await tezgah.ac({ saglik: ACIK, durum: { bagli: false, servis: true, kart: 'k1', kartlar: [KART] } });
  await o.page.click('#baglaSonraBtn');
  assert.equal((await teklif(o)).blok, false);
  await o.cevrim(3);
  assert.equal((await teklif(o)).blok, false);
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  assert.equal((await teklif(o)).blok, true, 'the next opening asks again');
  await o.kapat();
});

test('409 about another card asks, and "Evet, bu kartı bağla" sends the same PIN with onay', async () => {
  const durumlar = [
    { ad: 'code', cevap: { kod: 'BASKA_KART', mesaj: 'x' } },
    { ad: 'no code, "onay gerekir"', cevap: 'Bu kasa başka karta bağlı; onay gerekir.' },
    { ad: 'no code, "BAŞKA bir e-imza kart"', cevap: 'Kasa BAŞKA bir e-imza kartına bağlı.' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      saglik: ACIK,
      durum: { bagli: false, servis: true, kart: 'k1', kartlar: [KART] },
      hazirla: (c) => c.ayarla('POST /eimza5975/kasa-bagla', (k) => (k.govde.onay ? { ok: true } : { durum: 409, govde: { detail: d.cevap } })),
    });
    await o.page.fill('#bpin', '4321');
    await o.page.click('#baglaBtn');
    await o.sakin();
    assert.equal(await o.gorunurMu('baglaOnay'), true, d.ad);
    assert.equal(await o.metin('baglaOnayMetin'), 'Bu kasa daha önce BAŞKA bir e-imza kartına bağlanmış. Takılı kartı bağlarsanız eski kart bu kasayı bir daha AÇAMAZ. Devam edilsin mi?');
    assert.deepEqual(await o.deger(() => [document.getElementById('bpin').value, document.getElementById('bpin').disabled]), ['4321', true], 'the PIN waits, untouchable');
    await o.page.click('#baglaOnayEvet');
    await o.sakin();
    assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/kasa-bagla').map((i) => i.govde), [{ pin: '4321', profil: 'varsayilan' }, { pin: '4321', profil: 'varsayilan', onay: true }], d.ad);
    assert.equal(await o.metin('baglaSonuc'), "Kasanız e-imzanıza bağlandı. Bundan sonra kartınız ve PIN'inizle açılır.");
    assert.equal((await teklif(o)).blok, false);
    assert.equal(await o.deger(() => document.getElementById('bpin').value), '');
  }
  await o.kapat();
});

test('a renewed card\'s confirmation, "Vazgeç", and other failures', async () => {
  const o = await tezgah.ac({
    saglik: ACIK,
    durum: { bagli: true, yenilenen_karti_bagla: true, servis: true },
    hazirla: (c) => c.ayarla('POST /eimza5975/kasa-bagla', { durum: 409, govde: { detail: { kod: 'BASKA_KART', mesaj: 'x' } } }),
  });
  await o.page.fill('#bpin', '4321');
  await o.page.click('#baglaBtn');
  await o.sakin();
  assert.equal(await o.metin('baglaOnayMetin'), 'Kasanız süresi dolmuş eski sertifikanıza bağlı. Takılı (yenilenen) kartı bağlarsanız eski kart bu kasayı bir daha AÇAMAZ. Devam edilsin mi?');
  await o.page.click('#baglaOnayHayir');
  assert.equal(await o.gorunurMu('baglaOnay'), false);
  assert.equal(await o.metin('baglaErr'), 'Kasanız değiştirilmedi.');
  assert.deepEqual(await o.deger(() => [document.getElementById('bpin').value, document.getElementById('bpin').disabled, document.getElementById('baglaBtn').disabled]), ['', false, false]);

  // A wrong PIN is no question of another card: the PIN is cleared and the failed-card text shown.
  o.cekirdek.ayarla('POST /eimza5975/kasa-bagla', { durum: 409, govde: { detail: { kod: 'PIN_HATALI' } } });
  await o.page.fill('#bpin', '1111');
  await o.page.click('#baglaBtn');
  await o.sakin();
  assert.equal(await o.gorunurMu('baglaOnay'), false);
  assert.equal(await o.metin('baglaErr'), 'PIN hatalı.');
  assert.equal(await o.deger(() => document.getElementById('bpin').value), '');
  assert.equal(await o.metin('baglaBtn'), 'Yenilenen kartımı bağla');
  await o.page.click('#baglaBtn');
  assert.equal(await o.metin('baglaErr'), "Kart PIN'i gerekli.");
  assert.equal(o.cekirdek.istekleri('POST', '/eimza5975/kasa-bagla').length, 2);
  await o.kapat();
});

test('the question about another card and its PIN end with "Daha sonra", the screen and the vault', async () => {
  const ONAY_409 = { durum: 409, govde: { detail: { kod: 'BASKA_KART', mesaj: 'x' } } };
  const durumlar = [
    { ad: '"Daha sonra"', bitir: (o) => o.page.click('#baglaSonraBtn') },
    {
      ad: '"Kilitle", then open again',
      bitir: async (o) => {
        await o.page.click('#kilitleBtn');
        await o.sakin();
        assert.deepEqual(await o.ekran(), ['unlock']);
        o.cekirdek.saglik({ unlocked: true });
        await o.cevrim();
      },
    },
    { ad: 'another vault', bitir: (o) => o.deger(() => profileGec('mehmetkaya')) },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      saglik: ACIK,
      durum: { bagli: false, servis: true, kart: 'k1', kartlar: [KART] },
      hazirla: (c) => {
        c.ayarla('POST /eimza5975/kasa-bagla', (k) => (k.govde.onay ? { ok: true } : ONAY_409));
        c.ayarla('POST /lock', () => { c.saglik({ unlocked: false }); return { ok: true }; });
        c.ayarla('POST /kasa/aktif', () => ({ ok: true }));
      },
    });
    await o.page.fill('#bpin', '4321');
    await o.page.click('#baglaBtn');
    await o.sakin();
    assert.equal(await o.gorunurMu('baglaOnay'), true, d.ad);
    await d.bitir(o);
    await o.sakin();
    assert.equal(await o.gorunurMu('baglaOnay'), false, d.ad);
    assert.deepEqual(await o.deger(() => [document.getElementById('bpin').value, document.getElementById('bpin').disabled]), ['', false], d.ad);
    // Even a press that reached the hidden button sends nothing.
    await o.deger(() => _baglaGonder(true));
    await o.sakin();
    assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/kasa-bagla').map((i) => i.govde), [{ pin: '4321', profil: 'varsayilan' }], d.ad);
  }
  await o.kapat();
});

test('"Kilitle" locks the vault and the next screen is the lock screen', async () => {
  const o = await tezgah.ac({ saglik: ACIK, hazirla: (c) => c.ayarla('POST /lock', () => { c.saglik({ unlocked: false }); return { ok: true }; }) });
  assert.deepEqual(await o.ekran(), ['opened']);
  await o.page.click('#kilitleBtn');
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('POST', '/lock').length, 1);
  assert.equal(o.cekirdek.istekleri('POST', '/lock')[0].basliklar['x-mrv-pair'], 'esle-1');
  assert.deepEqual(await o.ekran(), ['unlock']);
  await o.kapat();
});

test('the strict-binding line', async () => {
  const TEMEL = 'Kasa anahtarınız kartınıza bağlı — kartınız olmadan bu bilgisayardaki kimse açamaz. ';
  const durumlar = [
    { ad: 'ready', s: { bagli: true, siki: true, escrow_var: true, escrow_bulut_var: true, escrow_kurtarma_aktif: true }, metin: TEMEL + 'Kartınızı kaybederseniz: e-posta + SMS ile yeni e-imza tanımlarsınız (verileriniz kalır).', dugme: null },
    { ad: 'no record', s: { bagli: true, siki: true }, metin: TEMEL + 'Uyarı: bu kasada e-posta + SMS kurtarma kaydı görünmüyor. Kasa açıkken web panelini bir kez açın; kayıt kendiliğinden yapılır.', dugme: null },
    { ad: 'not on the server', s: { bagli: true, siki: true, escrow_var: true, escrow_bulut_var: false }, metin: /henüz sunucuya işlenmedi/, dugme: 'Kurtarmayı şimdi etkinleştir' },
    { ad: 'switched off', s: { bagli: true, siki: true, escrow_var: true, escrow_kurtarma_aktif: false }, metin: /şu an hizmette kapalı/, dugme: null },
    { ad: 'unverified', s: { bagli: true, siki: true, escrow_var: true }, metin: /şu an açık olduğunu doğrulamak/, dugme: 'Kurtarmayı doğrula' },
    { ad: 'measured once', s: { bagli: true, siki: false, varsayilan_siki: true, olcum_var: true }, metin: 'Kasa anahtarı bir sonraki açılışta kartınıza bağlanacak.', dugme: null },
    { ad: 'not measured', s: { bagli: true, varsayilan_siki: true }, metin: 'Kasa anahtarı, kartınız doğrulandıktan sonra otomatik olarak kartınıza bağlanacak.', dugme: null },
    { ad: 'not bound', s: { bagli: false, siki: true }, metin: '', dugme: null },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('GET /eimza5975/siki-durum', d.s) });
    const metin = (await o.metin('sikiSatir')).replace(d.dugme || '\u0000', '');
    if (d.metin instanceof RegExp) assert.match(metin, d.metin, d.ad);
    else assert.equal(metin, d.metin, d.ad);
    assert.equal(await o.deger(() => { const b = document.getElementById('sikiEscrowBtn'); return b ? b.textContent : null; }), d.dugme, d.ad);
  }
  // The button opens the web panel and holds the line for 45 s.
  await o.yukle({ saglik: ACIK, hazirla: (c) => c.ayarla('GET /eimza5975/siki-durum', durumlar[4].s) });
  await o.page.click('#sikiEscrowBtn');
  const beklenen = 'Kurtarma kaydı için panel açılıyor. Panel açıldıktan sonra bu pencereyi kapatıp yeniden açın; durum burada güncellenecek.';
  assert.equal(await o.metin('sikiSatir'), beklenen);
  assert.equal((await o.kopruCagrilari('tarayicida_ac'))[0].args.adres.endsWith('avukat?kurtarma=eimza'), true);
  await o.cevrim(14);
  assert.equal(await o.metin('sikiSatir'), beklenen);
  await o.cevrim(2);
  assert.match(await o.metin('sikiSatir'), /şu an açık olduğunu doğrulamak/);
  await o.kapat();
});

// ---- Idle cycles ---------------------------------------------------------------------------------------

test('an idle refresh cycle makes no DOM mutation with every feature drawn', async () => {
  const IKI = { profiller: [
    { profil: 'varsayilan', kurulu: true, acik: true, kart_sahibi: 'Ayşe Yılmaz' },
    { profil: 'mehmetkaya', kurulu: true, kart_sahibi: 'Mehmet Kaya' },
  ] };
  const SIKI = { bagli: true, siki: true, escrow_var: true, escrow_bulut_var: true, escrow_kurtarma_aktif: true };
  const KENDI_KART = { profil: 'varsayilan', aktif_mi: true, kartlar: [{ sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A' }] };
  const YABANCI = { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Ela Tunç', cert_serial: '0C' }] };
  const durumlar = [
    { ad: 'open vault, list drawn, bind offer hidden, strict line written', saglik: ACIK, durum: { bagli: true, servis: true, kart: 'k1' }, kart: KENDI_KART, secici: '#sikiSatir b' },
    { ad: 'open vault with the bind offer shown', saglik: ACIK, durum: { bagli: false, servis: true, kart: 'k1', kartlar: [KART] }, kart: KENDI_KART, secici: '#baglaPinSatir' },
    { ad: 'lock screen with the second-lawyer box', saglik: {}, durum: { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz' }, kart: YABANCI, secici: '#ikinciKutu' },
    { ad: 'set-up with the return buttons', saglik: { configured: false, profil: 'yeni' }, kart: { profil: '', sebep: 'kart-yok', kartlar: [] }, secici: '#setupGeri button' },
    { ad: 'passive window with "Aç" buttons', saglik: { unlocked: true, web_mode: 'standart' }, kart: KENDI_KART, secici: '#profilListe button' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      saglik: d.saglik,
      durum: d.durum,
      hazirla: (c) => {
        c.ayarla('GET /kasa/profiller', IKI);
        c.ayarla('GET /kasa/kart-kasasi', d.kart);
        c.ayarla('GET /eimza5975/siki-durum', SIKI);
      },
    });
    await o.cevrim(2);
    assert.equal(await o.deger((s) => !!document.querySelector(s), d.secici), true, `${d.ad}: drawn`);
    await o.page.evaluate(() => {
      window.__mutasyon = [];
      window.__gozlemci = new MutationObserver((kayitlar) => {
        for (const k of kayitlar) window.__mutasyon.push(`${k.type} ${k.target.id || k.target.nodeName} ${k.attributeName || ''}`);
      });
      window.__gozlemci.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    });
    await o.cevrim(10);
    const m = await o.page.evaluate(() => { window.__gozlemci.takeRecords(); return window.__mutasyon; });
    assert.deepEqual(m, [], d.ad);
  }
  await o.kapat();
});

test('a tab shows only what its screen and the feature allow: no empty Safari card on "Yedek"', async () => {
  const o = await tezgah.ac({ saglik: ACIK });
  await o.page.click('[data-sekme="yedek"]');
  assert.equal(await o.gorunurMu('guncelleBtn'), true, 'the tab is shown');
  assert.equal(await o.gorunurMu('safariKart'), false, 'a card its feature keeps hidden stays hidden');
  assert.equal(await o.gorunurMu('kilitleBtn'), false);
  await o.page.click('[data-sekme="kasa"]');
  assert.equal(await o.gorunurMu('kilitleBtn'), true);
  assert.equal(await o.gorunurMu('guncelKart'), false, 'the locked screens\' update card is not on the open screen');
  await o.kapat();
});
