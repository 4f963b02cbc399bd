'use strict';
// Vaults on this computer: following the inserted card, the list of vaults, the return buttons on the
// set-up screen, the second-lawyer box and the explicit try of a card the core could not match.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { sayfaTezgahi, ASILI, bekletilen } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };
const MEHMET = { sahip: 'CN=Mehmet Kaya, C=TR', cert_serial: '0B12', gecerlilik_sonu: '2030-01-01T00:00:00Z' };

// A stand-in core that knows several vaults: POST /kasa/aktif moves the window to another vault, and
// the health answer and the card-to-vault answer follow.
function kasalar(c, { profiller = [], kart = null, saglik = {} } = {}) {
  let aktif = saglik.profil || 'varsayilan';
  const durum = { ...saglik };
  c.saglik({ ...durum, profil: aktif });
  c.ayarla('GET /kasa/profiller', () => ({ profiller: profiller.map((p) => ({ ...p, aktif: p.profil === aktif })) }));
  c.ayarla('GET /kasa/kart-kasasi', () => (kart ? { ...kart, aktif_mi: !!kart.profil && kart.profil === aktif } : { profil: '', sebep: 'kart-yok', kartlar: [] }));
  c.ayarla('POST /kasa/aktif', (k) => {
    aktif = k.govde.profil;
    const p = profiller.find((x) => x.profil === aktif);
    c.saglik({ ...durum, profil: aktif, configured: !!(p && p.kurulu), unlocked: false });
    return { ok: true };
  });
  return { kartTak: (k) => { kart = k; } };
}

const gecisler = (o) => o.cekirdek.istekleri('POST', '/kasa/aktif').map((i) => i.govde.profil);

test('card following: own card, another vault\'s card, no match, unreadable, no card', async () => {
  const durumlar = [
    { ad: 'own card', kart: { profil: 'varsayilan', kartlar: [{ sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A' }] }, gecis: [] },
    { ad: 'another vault\'s card', kart: { profil: 'mehmetkaya', kartlar: [MEHMET] }, gecis: ['mehmetkaya'] },
    { ad: 'no match', kart: { profil: '', sebep: 'eslesme-yok', kartlar: [MEHMET] }, gecis: [] },
    { ad: 'unreadable', kart: { profil: '', sebep: 'kart-okunamadi', okuyucu: 'ACS', kartlar: [] }, gecis: [] },
    { ad: 'no card', kart: { profil: '', sebep: 'kart-yok', kartlar: [] }, gecis: [] },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({
      durum: DIREKT_KENDI_KART,
      hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], kart: d.kart }),
    });
    await o.cevrim(3);
    assert.deepEqual(gecisler(o), d.gecis, d.ad);
    assert.equal(await o.deger(() => window._aktifProfil), d.gecis.length ? 'mehmetkaya' : 'varsayilan', d.ad);
    assert.equal(await o.metin('profilSatir'), d.gecis.length ? 'Kasa: mehmetkaya' : '', d.ad);
  }
  await o.kapat();
});

test('no switch while the lawyer types a PIN; once the field is empty the switch happens exactly once', async () => {
  const KENDI = { profil: 'varsayilan', kartlar: [{ sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A' }] };
  let k = null;
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => k = kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], kart: KENDI }) });
  assert.equal(await o.etkinMi('epin'), true);
  await o.page.fill('#epin', '12');
  const once = o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length;
  k.kartTak({ profil: 'mehmetkaya', kartlar: [MEHMET] });
  await o.cevrim(4);
  assert.deepEqual(gecisler(o), []);
  assert.equal(o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length, once, 'no card scan while typing');
  await o.page.fill('#epin', '');
  await o.cevrim(4);
  assert.deepEqual(gecisler(o), ['mehmetkaya']);
  await o.kapat();
});

test('a hand switch back from set-up keeps the card from pulling the window back for 60 s, then it does once', async () => {
  let k = null;
  const o = await tezgah.ac({
    hazirla: (c) => k = kasalar(c, {
      saglik: { configured: false, profil: 'mehmetkaya' },
      profiller: [{ profil: 'varsayilan', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }, { profil: 'mehmetkaya', kurulu: false }],
    }),
  });
  assert.deepEqual(await o.ekran(), ['setup']);
  assert.equal(await o.metin('setupGeri'), 'Vazgeçtiyseniz kurulu kasanıza dönebilirsiniz:Ayşe Yılmaz kasasına dön');
  // Mehmet's card is still in the reader; it belongs to the vault being set up.
  k.kartTak({ profil: 'mehmetkaya', kartlar: [MEHMET] });
  await o.page.click('#setupGeri button');
  await o.sakin();
  assert.deepEqual(gecisler(o), ['varsayilan']);
  assert.deepEqual(await o.ekran(), ['unlock']);
  assert.equal(await o.gorunurMu('setupGeri'), false);
  await o.cevrim(19); // 57 s
  assert.deepEqual(gecisler(o), ['varsayilan'], 'quiet for 60 s after a hand switch');
  await o.cevrim(3);
  assert.deepEqual(gecisler(o), ['varsayilan', 'mehmetkaya'], 'then the card wins, once');
  await o.cevrim(3);
  assert.equal(gecisler(o).length, 2);
  await o.kapat();
});

test('the list: holders, badges, "(bu pencere)", greyed folders with their reasons, "Aç" only in a passive window', async () => {
  const profiller = [
    { profil: 'varsayilan', kurulu: true, acik: true, veri_var: true, kart_sahibi: 'Ayşe Yılmaz' },
    { profil: 'mehmetkaya', kurulu: true, acik: false, veri_var: true, kart_sahibi: 'Mehmet Kaya' },
    { profil: 'eski', kurulu: true, acik: false },
    { profil: 'bozuk', kurulu: false, okunamadi: true },
    { profil: 'ad:gecersiz', kurulu: false, erisilemez: true },
    { profil: 'yarim', kurulu: false },
    { profil: 'bos', kurulu: false, veri_var: false },
  ];
  const satirlar = () => o.deger(() => [...document.querySelectorAll('#profilListe .kasa-satir')].map((s) => ({
    ad: s.querySelector('.kasa-ad').textContent,
    rozet: s.querySelector('.kasa-rozet').textContent,
    renk: getComputedStyle(s.querySelector('.kasa-rozet')).color,
    ipucu: s.title,
    ac: s.querySelectorAll('button').length,
  })));
  const YESIL = 'rgb(76, 107, 79)';
  const GRI = 'rgb(107, 106, 99)';
  let o = await tezgah.ac({ saglik: { unlocked: true }, hazirla: (c) => kasalar(c, { saglik: { unlocked: true }, profiller }) });
  assert.equal(await o.gorunurMu('profilKart'), true);
  assert.deepEqual(await satirlar(), [
    { ad: 'Ayşe Yılmaz  (bu pencere)', rozet: 'açık', renk: YESIL, ipucu: '', ac: 0 },
    { ad: 'Mehmet Kaya', rozet: 'kilitli', renk: GRI, ipucu: '', ac: 0 },
    { ad: 'Adsiz kasa', rozet: 'kilitli', renk: GRI, ipucu: '', ac: 0 },
    { ad: 'Kasa klasörü: bozuk', rozet: 'okunamadı', renk: GRI, ipucu: 'Bu klasör okunamadı (erişim izni, başka bir programın kilidi ya da bozuk kasa dosyası). Klasördeki dosyalar yerinde duruyor.', ac: 0 },
    { ad: 'Kasa klasörü: ad:gecersiz', rozet: 'kurulu değil · açılamaz', renk: GRI, ipucu: 'Uygulama bu klasörü açamaz: adı geçersiz karakter içeriyor ya da ana kasa klasörüyle çakışıyor. Klasördeki dosyalar yerinde duruyor.', ac: 0 },
    { ad: 'Kasa klasörü: yarim', rozet: 'kurulu değil', renk: GRI, ipucu: 'Bu klasörde kurulu bir kasa yok.', ac: 0 },
  ], 'a folder without data drops off; one of an older core without veri_var stays');
  await o.kapat();

  o = await tezgah.ac({ saglik: { unlocked: true, web_mode: 'standart' }, hazirla: (c) => kasalar(c, { saglik: { unlocked: true, web_mode: 'standart' }, profiller }) });
  assert.deepEqual(await o.ekran(), ['passiveWarn']);
  assert.deepEqual((await satirlar()).map((s) => s.ac), [0, 1, 1, 0, 0, 0], 'a passive window opens the other vaults by hand');
  await o.page.click('#profilListe [data-profil="mehmetkaya"] button');
  await o.sakin();
  assert.deepEqual(gecisler(o), ['mehmetkaya']);
  assert.ok(await o.deger(() => window._elleGecisZamani > 0), 'a hand switch');
  await o.kapat();
});

test('a passive window\'s "Aç" opens once however often it is pressed', async () => {
  const profiller = [{ profil: 'varsayilan', kurulu: true, acik: true }, { profil: 'mehmetkaya', kurulu: true }];
  const o = await tezgah.ac({ saglik: { unlocked: true, web_mode: 'standart' }, hazirla: (c) => kasalar(c, { saglik: { unlocked: true, web_mode: 'standart' }, profiller }) });
  const gecis = bekletilen();
  o.cekirdek.ayarla('POST /kasa/aktif', gecis);
  const dugme = '#profilListe [data-profil="mehmetkaya"] button';
  await o.page.evaluate((d) => { const b = document.querySelector(d); b.click(); b.click(); }, dugme);
  await o.page.click(dugme, { force: true }).catch(() => {});
  await o.sakin();
  gecis.birak({ ok: true });
  await o.sakin();
  assert.deepEqual(gecisler(o), ['mehmetkaya']);
  await o.kapat();
});

test('a failing or slow list request keeps the drawn list; an empty list hides the card', async () => {
  const o = await tezgah.ac({ hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }] }) });
  assert.equal(await o.metin('profilListe'), 'Ayşe Yılmaz  (bu pencere)kilitli');
  o.cekirdek.ayarla('GET /kasa/profiller', { durum: 500, govde: { detail: 'x' } });
  await o.cevrim(2);
  assert.equal(await o.gorunurMu('profilKart'), true);
  o.cekirdek.ayarla('GET /kasa/profiller', { profiller: [] });
  await o.cevrim();
  assert.equal(await o.gorunurMu('profilKart'), false);
  await o.kapat();
});

// ---- Second lawyer ---------------------------------------------------------------------------------

const YABANCI = { profil: '', sebep: 'eslesme-yok', kartlar: [MEHMET] };

test('second-lawyer box: a new vault needs a second press within 8 s; an existing one opens at once', async () => {
  const durumlar = [
    { ad: 'new vault', profiller: [{ profil: 'varsayilan', kurulu: true }], onay: true, bilgi: 'Mehmet Kaya kasasına geçildi. Bu pencereden kendi e-imzasıyla kasasını kurabilir; kendi kasanıza dönmek için kilitleyip kendi kartınızı takın.' },
    { ad: 'the holder\'s vault exists (renewed card)', profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], onay: false, bilgi: 'Mehmet Kaya adına kurulu kasaya geçildi. Kendi kasanıza dönmek için kilitleyip kendi kartınızı takın.' },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    let c = null;
    await o.yukle({ durum: DIREKT_KENDI_KART, hazirla: (x) => { c = x; kasalar(x, { profiller: d.profiller, kart: YABANCI }); } });
    await o.cevrim();
    assert.equal(await o.metin('ikinciBtn'), 'Mehmet Kaya kasasına geç (bu bilgisayarda ayrı kasa)', d.ad);
    assert.match(await o.metin('ikinciKutu'), /Yeni kasa kartınız ve PIN'inizle kurulur\.$/);
    await o.page.click('#ikinciBtn');
    await o.sakin();
    if (d.onay) {
      assert.equal(await o.metin('ikinciBtn'), 'Emin misiniz? Yeni kasa oluşturulacak — tekrar basın', d.ad);
      assert.deepEqual(gecisler(o), [], 'no switch without the second press');
      await o.page.click('#ikinciBtn');
      await o.sakin();
    }
    assert.deepEqual(gecisler(o), ['mehmetkaya'], d.ad);
    // The lawyer can read it: it stays through the next cycles of the new vault's screen.
    await o.cevrim(2);
    assert.equal(await o.metin('gecisBilgi'), d.bilgi, d.ad);
    assert.equal(await o.gorunurMu('gecisBilgi'), true, d.ad);
    // It goes with the next screen change.
    c.saglik({ profil: 'mehmetkaya', configured: true, unlocked: true });
    await o.cevrim();
    assert.equal(await o.metin('gecisBilgi'), '', d.ad);
  }
  await o.kapat();
});

test('second-lawyer box: a second press after 8 s asks again; the same vault and no name are told on the button', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }], kart: YABANCI }) });
  await o.cevrim();
  await o.page.click('#ikinciBtn');
  await o.sakin();
  await o.ilerle(8000);
  assert.equal(await o.metin('ikinciBtn'), 'Mehmet Kaya kasasına geç (bu bilgisayarda ayrı kasa)');
  await o.page.click('#ikinciBtn');
  await o.sakin();
  assert.equal(await o.metin('ikinciBtn'), 'Emin misiniz? Yeni kasa oluşturulacak — tekrar basın');
  assert.deepEqual(gecisler(o), []);

  // The core now says the card belongs to this very window's vault.
  o.cekirdek.ayarla('GET /kasa/kart-kasasi', { profil: 'varsayilan', aktif_mi: true, kartlar: [MEHMET] });
  await o.ilerle(8000);
  const tikla = (sahip, seri) => o.page.evaluate(async ([s, r]) => {
    const b = document.getElementById('ikinciBtn');
    await _ikinciTikla(b, s, r, 'x');
    return b.textContent;
  }, [sahip, seri]);
  assert.equal(await tikla('Mehmet Kaya', '0B12'), 'Bu kartın sahibinin kasası zaten bu pencerede (kart yenilenmiş olabilir).');
  // An older core, a card without holder or serial, nothing in the card map: no name to go by.
  o.cekirdek.ayarla('GET /kasa/kart-kasasi', { durum: 404, govde: { detail: 'Not Found' } });
  assert.equal(await tikla('', ''), 'Ad çözümlenemedi.');
  assert.deepEqual(gecisler(o), []);
  await o.kapat();
});

test('second-lawyer box: a failed switch is told on the button and in the error line; no bridge, no switch', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], kart: YABANCI }) });
  await o.cevrim();
  o.cekirdek.ayarla('POST /kasa/aktif', { durum: 409, govde: { detail: 'Kasa meşgul.' } });
  await o.page.click('#ikinciBtn');
  await o.sakin();
  assert.equal(await o.metin('ikinciBtn'), 'Açılamadı: Kasa meşgul.');
  assert.equal(await o.metin('acErr'), 'Kasa geçişi başarısız: Kasa meşgul.');
  assert.equal(await o.etkinMi('ikinciBtn'), true);

  await o.yukle({ kopru: false, durum: DIREKT_KENDI_KART, hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], kart: YABANCI }) });
  await o.cevrim();
  await o.page.click('#ikinciBtn');
  await o.sakin();
  assert.equal(await o.metin('ikinciBtn'), 'Açılamadı: Uygulama köprüsü yok');
  assert.deepEqual(gecisler(o), []);
  await o.kapat();
});

test('an older core: the shell\'s card map names the vault, else the holder\'s name makes a new one', async () => {
  const durumlar = [
    { ad: 'recorded in the card map', kopru: { kartin_profili: { deger: 'ayse2' } }, beklenen: { ad: 'ayse2', yeni: false } },
    { ad: 'not recorded', kopru: { kartin_profili: { deger: null } }, beklenen: { ad: 'mehmetkaya', yeni: true } },
    { ad: 'no bridge', kopru: false, beklenen: { ad: 'mehmetkaya', yeni: true } },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ kopru: d.kopru, durum: DIREKT_KENDI_KART, hazirla: (c) => c.ayarla('GET /kasa/kart-kasasi', { durum: 404, govde: { detail: 'Not Found' } }) });
    const karar = await o.page.evaluate(() => _ikinciKasaKarari('CN=Mehmet Kaya', '0B12'));
    assert.deepEqual(karar, d.beklenen, d.ad);
    if (d.kopru) assert.deepEqual((await o.kopruCagrilari('kartin_profili')).map((c) => c.args), [{ parmakizi: '0B12' }], d.ad);
  }
  await o.kapat();
});

test('a box stands for its card: the serial when there is one, else the holder; a missing serial never matches a serial', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  const sonuc = await o.page.evaluate(() => {
    const kutuKaldiMi = (kutuKart, kart) => {
      _ikinciAvukatGoster(kutuKart[0], kutuKart[1]);
      _ikinciKutuKaldir(kart[0], kart[1]);
      const kaldi = !!document.getElementById('ikinciKutu');
      _ikinciKutuKaldir();
      return kaldi;
    };
    window._sonKartKasasi = { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Mehmet Kaya' }] };
    return {
      ayni: kutuKaldiMi(['Mehmet Kaya', '0B12'], ['Mehmet Kaya', '00B12']),
      farkli: kutuKaldiMi(['Mehmet Kaya', '0B12'], ['Mehmet Kaya', '0C']),
      ikisiSerisizAyniSahip: kutuKaldiMi(['Mehmet Kaya', ''], ['CN=MEHMET KAYA, C=TR', null]),
      ikisiSerisizBaskaSahip: kutuKaldiMi(['Mehmet Kaya', ''], ['Ali Veli', null]),
      kutuSerisiz: kutuKaldiMi(['Mehmet Kaya', undefined], ['Mehmet Kaya', '0B12']),
      kartSerisiz: kutuKaldiMi(['Mehmet Kaya', '0B12'], ['Mehmet Kaya', '']),
      eslesmeYokSeriEksik: _cekirdekEslesmeYokDedi(undefined),
      seri: [_ayniSeriMi(undefined, undefined), _ayniSeriMi('', ''), _ayniSeriMi('00ab', 'AB'), _ayniSeriMi('ab', null)],
    };
  });
  assert.deepEqual(sonuc, {
    ayni: true, farkli: false, ikisiSerisizAyniSahip: true, ikisiSerisizBaskaSahip: false, kutuSerisiz: false, kartSerisiz: false,
    eslesmeYokSeriEksik: false, seri: [false, false, true, false],
  });
  await o.kapat();
});

test('name helpers', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  const sonuc = await o.page.evaluate(() => ({
    slug: [_slug('ÇAĞLA IŞIK ÖZGÜR ŞÜKRÜ'), _slug('ayşe  yılmaz-öztürk'), _slug('Ümit 1234567890123456789012345'), _slug(undefined)],
    ayni: [_ayniKisiMi('CN=AYŞE YILMAZ, C=TR', 'Ayşe Yılmaz'), _ayniKisiMi('', ''), _ayniKisiMi('CN=Ayşe', 'CN=Ayşe Yılmaz')],
    seri: [_seriNorm('00:0a:1B'), _seriNorm(''), _seriNorm('0000')],
    kart: [_kartAdi({ sahip: 'CN=Mehmet Kaya, C=TR', sertifika_id: 's1' }), _kartAdi({ sertifika_id: 's1' }), _kartAdi({}), _kartAdi(null)],
  }));
  assert.deepEqual(sonuc, {
    slug: ['caglaisikozgursukru', 'ayseyilmazozturk', 'umit12345678901234567890', ''],
    ayni: [true, false, false],
    seri: ['A1B', '0', '0'],
    kart: ['Mehmet Kaya', 's1', 'kart', 'kart'],
  });
  await o.kapat();
});

test('a foreign card without a serial keeps its box, so the two-step confirmation can complete', async () => {
  const SERISIZ = { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Mehmet Kaya, C=TR', gecerlilik_sonu: '2030-01-01T00:00:00Z' }] };
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }], kart: SERISIZ }) });
  await o.cevrim();
  await o.page.evaluate(() => { window.__kutu = document.getElementById('ikinciKutu'); });
  await o.page.click('#ikinciBtn');
  await o.sakin();
  assert.equal(await o.metin('ikinciBtn'), 'Emin misiniz? Yeni kasa oluşturulacak — tekrar basın');
  await o.cevrim(2); // 6 s: the card stays, so does its box
  assert.equal(await o.deger(() => window.__kutu === document.getElementById('ikinciKutu')), true);
  await o.page.click('#ikinciBtn');
  await o.sakin();
  assert.deepEqual(gecisler(o), ['mehmetkaya']);
  await o.kapat();
});

test('the second-lawyer answer is not acted on once the card is gone', async () => {
  let k = null;
  const o = await tezgah.ac({
    durum: DIREKT_KENDI_KART,
    hazirla: (c) => { k = kasalar(c, { profiller: [{ profil: 'varsayilan', kurulu: true }, { profil: 'mehmetkaya', kurulu: true }], kart: YABANCI }); },
  });
  await o.cevrim();
  // The decision asks the core which vault the card has; that answer is slow.
  const karar = bekletilen();
  const normal = o.cekirdek.yanitlar.get('GET /kasa/kart-kasasi');
  let ilk = true;
  o.cekirdek.ayarla('GET /kasa/kart-kasasi', (x) => { if (ilk) { ilk = false; return karar; } return normal(x); });
  await o.page.click('#ikinciBtn');
  await o.sakin();
  // Meanwhile Mehmet takes his card out: the next cycle removes the box.
  k.kartTak(null);
  await o.cevrim();
  assert.equal(await o.deger(() => !!document.getElementById('ikinciKutu')), false);
  karar.birak({ profil: 'mehmetkaya', kartlar: [MEHMET] });
  await o.sakin();
  await o.cevrim();
  assert.deepEqual(gecisler(o), [], 'no switch for a card that has gone');
  await o.kapat();
});

test('a secret left on a screen the lawyer has left is emptied and never holds card following', async () => {
  const AYSE = { profil: 'varsayilan', kartlar: [{ sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A' }] };
  let k = null;
  const o = await tezgah.ac({
    durum: DIREKT_KENDI_KART,
    hazirla: (c) => k = kasalar(c, {
      saglik: { configured: false, profil: 'mehmetkaya' },
      profiller: [{ profil: 'varsayilan', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }, { profil: 'mehmetkaya', kurulu: false }],
      kart: YABANCI,
    }),
  });
  // Mehmet types his set-up PIN, then goes back to Ayşe's vault instead.
  await o.page.fill('#skpin', '1234');
  await o.page.click('#setupGeri button');
  await o.sakin();
  assert.deepEqual(await o.ekran(), ['unlock']);
  assert.equal(await o.deger(() => document.getElementById('skpin').value), '');
  assert.equal(await o.etkinMi('epin'), false, 'Mehmet\'s card is still in');
  // Ayşe inserts her card: the window follows it and opens her PIN field.
  k.kartTak(AYSE);
  const once = o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length;
  await o.cevrim(2);
  assert.ok(o.cekirdek.istekleri('GET', '/kasa/kart-kasasi').length > once, 'following goes on');
  assert.equal(await o.etkinMi('epin'), true);
  assert.equal(await o.metin('acBilgi'), 'Ayşe Yılmaz');
  await o.kapat();
});

test('no hand switch while a card request is in flight', async () => {
  const o = await tezgah.ac({
    hazirla: (c) => {
      kasalar(c, {
        saglik: { configured: false, profil: 'mehmetkaya' },
        profiller: [{ profil: 'varsayilan', kurulu: true, kart_sahibi: 'Ayşe Yılmaz' }, { profil: 'mehmetkaya', kurulu: false }],
      });
      c.ayarla('POST /eimza5975/kasa-kur', ASILI);
    },
  });
  await o.page.fill('#skpin', '1234');
  await o.page.click('#kurBtn');
  await o.sakin();
  await o.page.click('#setupGeri button');
  await o.sakin();
  assert.deepEqual(gecisler(o), []);
  assert.equal(await o.metin('setupGeri'), 'Vazgeçtiyseniz kurulu kasanıza dönebilirsiniz:Dönülemedi: Kart işlemi sürüyor; bitince tekrar deneyin.');
  await o.kapat();
});

// ---- Try anyway -----------------------------------------------------------------------------------

const YABANCI_ADALET = {
  bagli: true, servis: true, kart: 'k1', bagli_kart_takili: false, kart_ozet_var: true,
  bagli_sahip: 'CN=Ayşe Yılmaz', kartlar: [{ sertifika_id: 's9', sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A' }],
};

test('try anyway: confirmed, it holds through later cycles and the unlock sends the card\'s id with onay; cancelled, nothing changes', async () => {
  const o = await tezgah.ac({ durum: YABANCI_ADALET });
  assert.equal(await o.metin('zorlaKutu'), 'Bu kart benim — yine de dene');
  assert.equal(await o.etkinMi('epin'), false);

  let mesaj = '';
  o.page.once('dialog', (d) => { mesaj = d.message(); d.dismiss(); });
  await o.page.click('#zorlaKutu button');
  assert.match(mesaj, /^PIN kodunuz Ayşe Yılmaz kartina gonderilecek\. .*Devam edilsin mi\?$/);
  assert.equal(await o.deger(() => window._zorlaSecim), '');
  assert.equal(await o.etkinMi('epin'), false);

  o.page.once('dialog', (d) => d.accept());
  await o.page.click('#zorlaKutu button');
  assert.equal(await o.deger(() => window._zorlaSecim), 's9');
  assert.equal(await o.metin('zorlaKutu'), 'Ayşe Yılmaz kartıyla denenecek.');
  assert.equal(await o.etkinMi('epin'), true);
  assert.equal(await o.deger(() => document.activeElement.id), 'epin');
  // The lock-screen evaluation runs on: the same cards, so the choice and the open field stay.
  await o.cevrim(2);
  assert.deepEqual([await o.etkinMi('epin'), await o.etkinMi('acBtn')], [true, true]);
  assert.equal(await o.metin('zorlaKutu'), 'Ayşe Yılmaz kartıyla denenecek.');
  await o.page.screenshot({ path: path.join(__dirname, 'artifacts', 'unlock-try-anyway-two-cycles-later.png') });
  o.cekirdek.ayarla('POST /eimza5975/unlock', { ok: true });
  await o.page.fill('#epin', '1234');
  await o.page.click('#acBtn');
  await o.sakin();
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock').map((i) => i.govde), [{ pin: '1234', profil: 'varsayilan', sertifika_id: 's9', onay: true }]);
  await o.kapat();
});

test('try anyway with several cards asks which one; anything but a listed number cancels', async () => {
  const iki = { ...YABANCI_ADALET, kartlar: [...YABANCI_ADALET.kartlar, { sertifika_id: 's10', sahip: 'CN=Mehmet Kaya' }] };
  const o = await tezgah.ac({ durum: iki });
  const durumlar = [{ cevap: '3', secim: '' }, { cevap: 'iki', secim: '' }, { cevap: '2', secim: 's10' }];
  for (const d of durumlar) {
    let soru = '';
    const isle = (dlg) => {
      if (dlg.type() === 'prompt') { soru = dlg.message(); dlg.accept(d.cevap); } else dlg.accept();
    };
    o.page.on('dialog', isle);
    await o.page.click('#zorlaKutu button');
    o.page.off('dialog', isle);
    assert.equal(soru, 'PIN hangi karta gonderilsin?\n1) Ayşe Yılmaz\n2) Mehmet Kaya\n\nNumara girin:');
    assert.equal(await o.deger(() => window._zorlaSecim), d.secim, d.cevap);
  }
  await o.kapat();
});

test('the own card is recorded in the shell\'s card map once per card and vault', async () => {
  const kendi = { bagli: true, servis: true, kart: 'k1', sahip: 'CN=Ayşe Yılmaz', sertifika_id: 's1', kartlar: [{ sertifika_id: 's1', sahip: 'CN=Ayşe Yılmaz', cert_serial: '0A1B' }] };
  const o = await tezgah.ac({ durum: kendi });
  await o.cevrim(3);
  assert.deepEqual((await o.kopruCagrilari('profil_kart_kaydet')).map((c) => c.args), [{ parmakizi: '0A1B', profil: 'varsayilan' }]);
  await o.kapat();
});

// ---- Whose vault is open ---------------------------------------------------------------------------------

// The owner lines of the open screen and of the deletion section: their text when shown, else null.
function sahipSatirlari() {
  return ['acikSahip', 'kasaSilSahip'].map((id) => {
    const e = document.getElementById(id);
    return e && e.style.display !== 'none' ? e.textContent : null;
  });
}

test('the open screen and the deletion section name the vault\'s owner, and follow a switch', async () => {
  const AYSE = { profil: 'varsayilan', kurulu: true, acik: true, kart_sahibi: 'Ayşe Yılmaz' };
  const MEHMET_KASA = { profil: 'mehmetkaya', kurulu: true, acik: true, kart_sahibi: 'Mehmet Kaya' };
  const durumlar = [
    { ad: 'the list names the owner', profiller: [AYSE, MEHMET_KASA], sahip: ['Açık kasa: Ayşe Yılmaz', 'Silinecek kasa: Ayşe Yılmaz'] },
    { ad: 'the list names no owner', profiller: [{ profil: 'varsayilan', kurulu: true, acik: true }], sahip: [null, null] },
    { ad: 'no list', profiller: null, sahip: [null, null] },
    { ad: 'the core serves another vault', profiller: [AYSE, MEHMET_KASA], sonra: 'mehmetkaya', sahip: ['Açık kasa: Mehmet Kaya', 'Silinecek kasa: Mehmet Kaya'] },
  ];
  const o = await tezgah.ac({});
  const gorulen = {};
  for (const d of durumlar) {
    await o.yukle({
      saglik: { unlocked: true },
      hazirla: (c) => { if (d.profiller) kasalar(c, { profiller: d.profiller, saglik: { unlocked: true } }); },
    });
    await o.cevrim();
    if (d.sonra) {
      o.cekirdek.saglik({ unlocked: true, profil: d.sonra });
      await o.cevrim(2);
    }
    gorulen[d.ad] = await o.deger(sahipSatirlari);
  }
  assert.deepEqual(gorulen, Object.fromEntries(durumlar.map((d) => [d.ad, d.sahip])));
  await o.kapat();
});
