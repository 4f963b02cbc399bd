'use strict';
// The Safari connection on the vault page: the card's states from the TLS status, the strip on the open
// screen, the one-time approval (one at a time, 200-second time-out, the core's 409 reason in red), and the
// rule that an idle refresh cycle writes nothing with the version line and the Safari card shown.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK, bekletilen } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const ACIK_TLS = { unlocked: true, yerel_https: true };
const KAPALI_METNI = 'Safari, güvenli bir siteden bu bilgisayardaki uygulamaya bağlanmayı kendiliğinden engelliyor. ' +
  "Aşağıdaki düğmeye basarsanız macOS sizden bir kez parolanızı (ya da Touch ID) isteyecek; sonrasında Safari'de de " +
  "Lunvar'yı kullanabilirsiniz. Chrome ve Edge'de bu adım gerekmez.";

async function kart(o) {
  return o.deger(() => {
    const g = (id) => { const e = document.getElementById(id); return e.getClientRects().length > 0; };
    return {
      kart: g('safariKart'),
      serit: g('safariSerit'),
      rozet: document.getElementById('safariDurum').textContent,
      rozetRengi: getComputedStyle(document.getElementById('safariDurum')).color,
      aciklama: document.getElementById('safariAciklama').textContent,
      kalin: [...document.querySelectorAll('#safariAciklama b')].map((b) => b.textContent).filter(Boolean),
      dugme: getComputedStyle(document.getElementById('safariBtn')).display === 'none' ? null : document.getElementById('safariBtn').textContent,
    };
  });
}

test('a core without TLS: no status request, the card and the strip stay hidden', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true } });
  await o.page.click('[data-sekme="yedek"]');
  await o.cevrim(3);
  assert.deepEqual(o.cekirdek.istekleri('GET', '/yerel-https/durum'), []);
  assert.equal(await o.gorunurMu('safariKart'), false);
  assert.equal(await o.gorunurMu('safariSerit'), false);
  await o.kapat();
});

test('the card and the strip follow the TLS status', async () => {
  const kapali = { rozet: 'etkin değil', rozetRengi: 'rgb(107, 106, 99)', aciklama: KAPALI_METNI, kalin: ["Chrome ve Edge'de bu adım gerekmez."], dugme: 'Safari için etkinleştir' };
  const durumlar = [
    { ad: 'not macOS', durum: { platform_destekli: false, guvenli: false }, kart: false, serit: false },
    { ad: 'platform flag missing', durum: { guvenli: false }, kart: false, serit: false },
    { ad: 'status fails', durum: { durum: 500, govde: { detail: 'x' } }, kart: false, serit: false },
    { ad: 'status unreachable', durum: KOPUK, kart: false, serit: false },
    { ad: 'status not JSON', durum: { durum: 200, govde: 'tamam' }, kart: false, serit: false },
    { ad: 'not trusted', durum: { platform_destekli: true, guvenli: false, kalan_gun: 300, yenilenmeli: false }, kart: true, serit: true, ...kapali },
    // Not measurable: the card offers the approval, but the open screen raises no alarm.
    { ad: 'not measurable', durum: { platform_destekli: true, guvenli: null }, kart: true, serit: false, ...kapali },
    { ad: 'trusted', durum: { platform_destekli: true, guvenli: true, kalan_gun: 812, yenilenmeli: false }, kart: true, serit: false, rozet: 'hazır', rozetRengi: 'rgb(8, 122, 69)', aciklama: 'Safari bu bilgisayardaki kasaya bağlanabiliyor. Güvenlik sertifikası 812 gün geçerli.', kalin: [], dugme: null },
    { ad: 'trusted, no day count', durum: { platform_destekli: true, guvenli: true }, kart: true, serit: false, rozet: 'hazır', rozetRengi: 'rgb(8, 122, 69)', aciklama: 'Safari bu bilgisayardaki kasaya bağlanabiliyor.', kalin: [], dugme: null },
    { ad: 'trusted, to be renewed', durum: { platform_destekli: true, guvenli: true, kalan_gun: 9, yenilenmeli: true }, kart: true, serit: false, rozet: 'hazır', rozetRengi: 'rgb(8, 122, 69)', aciklama: 'Safari bu bilgisayardaki kasaya bağlanabiliyor. Güvenlik sertifikası 9 gün geçerli.', kalin: [], dugme: 'Yenile' },
  ];
  const o = await tezgah.ac({ saglik: ACIK_TLS });
  for (const d of durumlar) {
    await o.yukle({ saglik: ACIK_TLS, hazirla: (c) => c.ayarla('GET /yerel-https/durum', d.durum) });
    await o.page.click('[data-sekme="yedek"]');
    const istekler = o.cekirdek.istekleri('GET', '/yerel-https/durum');
    assert.ok(istekler.length >= 1, d.ad);
    assert.equal(istekler[0].basliklar['x-mrv-pair'], 'esle-1', `${d.ad}: the status is asked with the pair token`);
    const k = await kart(o);
    assert.equal(k.kart, d.kart, d.ad);
    assert.equal(k.serit, d.serit, d.ad);
    if (d.kart) {
      assert.deepEqual({ rozet: k.rozet, rozetRengi: k.rozetRengi, aciklama: k.aciklama, kalin: k.kalin, dugme: k.dugme },
        { rozet: d.rozet, rozetRengi: d.rozetRengi, aciklama: d.aciklama, kalin: d.kalin, dugme: d.dugme }, d.ad);
    }
  }
  await o.kapat();
});

test('the strip shows on both tabs and its text and button are the fixed ones', async () => {
  const o = await tezgah.ac({ saglik: ACIK_TLS, hazirla: (c) => c.ayarla('GET /yerel-https/durum', { platform_destekli: true, guvenli: false }) });
  assert.equal(await o.gorunurMu('safariSerit'), true, 'Kasa tab');
  assert.deepEqual(await o.deger(() => document.getElementById('safariSerit').innerText.split('\n').filter(Boolean)),
    ['Safari bağlantısı etkin değil', "Paneli Safari'de kullanıyorsanız bir kez onay vermeniz gerekir. Chrome ve Edge'de gerekmez.", 'Safari için etkinleştir']);
  assert.equal(await o.deger(() => getComputedStyle(document.getElementById('safariSerit')).borderTopColor), 'rgb(201, 162, 39)');
  await o.page.click('[data-sekme="yedek"]');
  assert.equal(await o.gorunurMu('safariSerit'), true, 'Yedek tab');
  assert.equal(await o.gorunurMu('safariKart'), true);
  await o.page.click('[data-sekme="kasa"]');
  assert.equal(await o.gorunurMu('safariKart'), false, 'the card lives on the "Yedek" tab');
  // Locked: the strip belongs to the open screen.
  o.cekirdek.saglik({ unlocked: false, yerel_https: true });
  await o.cevrim();
  assert.equal(await o.gorunurMu('safariSerit'), false);
  await o.kapat();
});

test('approval: one at a time, the button waits with its own label, and trust ends the strip', async () => {
  let guvenli = false;
  const o = await tezgah.ac({
    saglik: ACIK_TLS,
    hazirla: (c) => {
      c.ayarla('GET /yerel-https/durum', () => ({ platform_destekli: true, guvenli, kalan_gun: 825 }));
      c.ayarla('POST /yerel-https/guven', ASILI);
    },
  });
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#safariBtn');
  await o.sakin();
  assert.equal(await o.metin('safariBtn'), 'macOS onayı bekleniyor…');
  assert.equal(await o.etkinMi('safariBtn'), false);
  assert.equal(await o.metin('safariSonuc'), 'Açılan pencerede Mac parolanızı girin (ya da Touch ID).');
  const [istek] = o.cekirdek.istekleri('POST', '/yerel-https/guven');
  assert.deepEqual(istek.govde, { kullanici_istegi: true });
  assert.equal(istek.basliklar['x-mrv-pair'], 'esle-1');

  // The strip's button and a second press do nothing while the approval runs; the poll leaves the label.
  await o.page.click('#safariSeritBtn');
  await o.deger(() => safariEtkinlestir());
  await o.cevrim(3);
  assert.equal(o.cekirdek.istekleri('POST', '/yerel-https/guven').length, 1);
  assert.equal(await o.metin('safariBtn'), 'macOS onayı bekleniyor…');
  assert.equal(await o.etkinMi('safariBtn'), false);

  guvenli = true;
  await o.cekirdek.asiliyiYanitla({ status: 200, headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' }, body: JSON.stringify({ ok: true, guvenli: true }) });
  await o.sakin();
  assert.equal(await o.metin('safariSonuc'), 'Safari bağlantısı etkinleştirildi.');
  assert.equal(await o.deger(() => getComputedStyle(document.getElementById('safariSonuc')).color), 'rgb(8, 122, 69)');
  assert.equal(await o.etkinMi('safariBtn'), true);
  // The card is refreshed after the attempt: trusted now, no button, no strip.
  const k = await kart(o);
  assert.equal(k.rozet, 'hazır');
  assert.equal(k.dugme, null);
  assert.equal(k.serit, false);
  await o.kapat();
});

test('approval answers: trusted, not trusted, cancelled (409 reason in red), other errors and the 200-second time-out', async () => {
  const KIRMIZI = 'rgb(179, 38, 30)';
  const durumlar = [
    { ad: 'trusted', cevap: { ok: true, guvenli: true }, metin: 'Safari bağlantısı etkinleştirildi.', renk: 'rgb(8, 122, 69)' },
    { ad: 'not trusted', cevap: { ok: true, guvenli: false }, metin: 'Etkinleştirilemedi.', renk: null },
    { ad: 'not measurable', cevap: { ok: true, guvenli: null }, metin: 'Etkinleştirilemedi.', renk: null },
    { ad: 'empty answer', cevap: { durum: 200, govde: '' }, metin: 'Etkinleştirilemedi.', renk: null },
    { ad: 'cancelled', cevap: { durum: 409, govde: { detail: 'macOS onay penceresi kapatıldı; sertifikaya güven verilmedi.' } }, metin: 'macOS onay penceresi kapatıldı; sertifikaya güven verilmedi.', renk: KIRMIZI },
    { ad: 'error without detail', cevap: { durum: 500, govde: '' }, metin: 'HTTP 500', renk: KIRMIZI },
    { ad: 'time-out', cevap: ASILI, bekle: 200000, metin: 'Çekirdek yanıt vermiyor (başlatılıyor olabilir)', renk: KIRMIZI },
  ];
  const o = await tezgah.ac({ saglik: ACIK_TLS });
  for (const d of durumlar) {
    await o.yukle({
      saglik: ACIK_TLS,
      hazirla: (c) => {
        c.ayarla('GET /yerel-https/durum', { platform_destekli: true, guvenli: false });
        c.ayarla('POST /yerel-https/guven', d.cevap);
      },
    });
    const varsayilanRenk = await o.deger(() => getComputedStyle(document.getElementById('safariSonuc')).color);
    // The strip's button starts the same approval.
    await o.page.click('#safariSeritBtn');
    await o.sakin();
    if (d.bekle) {
      await o.ilerle(d.bekle - 1);
      assert.equal(await o.metin('safariSonuc'), 'Açılan pencerede Mac parolanızı girin (ya da Touch ID).', d.ad);
      await o.ilerle(1);
      await o.cekirdek.asililariBirak();
    }
    await o.page.click('[data-sekme="yedek"]');
    assert.equal(await o.metin('safariSonuc'), d.metin, d.ad);
    assert.equal(await o.deger(() => getComputedStyle(document.getElementById('safariSonuc')).color), d.renk || varsayilanRenk, d.ad);
    assert.equal(await o.metin('safariBtn'), 'Safari için etkinleştir', `${d.ad}: label restored`);
    assert.equal(await o.etkinMi('safariBtn'), true, `${d.ad}: enabled again`);
    assert.ok(o.cekirdek.istekleri('GET', '/yerel-https/durum').length >= 2, `${d.ad}: the card is refreshed`);
    assert.equal(o.cekirdek.istekleri('POST', '/yerel-https/guven').length, 1, d.ad);
  }
  await o.kapat();
});

// ---- Idle cycle -------------------------------------------------------------------------------------------

async function mutasyonlar(o, cevrimSayisi) {
  await o.page.evaluate(() => {
    window.__mutasyon = [];
    window.__gozlemci = new MutationObserver((kayitlar) => {
      for (const k of kayitlar) window.__mutasyon.push(`${k.type} ${k.target.id || k.target.nodeName} ${k.attributeName || ''}`);
    });
    window.__gozlemci.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  await o.cevrim(cevrimSayisi);
  return o.page.evaluate(() => { window.__gozlemci.takeRecords(); return window.__mutasyon; });
}

test('an idle refresh cycle writes nothing with the version line drawn and the Safari card shown', async () => {
  const durumlar = [
    { ad: 'open, "Yedek" tab, not trusted, versions equal', saglik: ACIK_TLS, durum: { platform_destekli: true, guvenli: false, kalan_gun: 30 }, sekme: 'yedek', kopru: {} },
    { ad: 'open, "Kasa" tab, trusted to renew', saglik: ACIK_TLS, durum: { platform_destekli: true, guvenli: true, kalan_gun: 5, yenilenmeli: true }, sekme: 'kasa', kopru: {} },
    { ad: 'open, versions differ, repair steps open', saglik: { ...ACIK_TLS, version: '1.2.0' }, durum: { platform_destekli: true, guvenli: null }, sekme: 'yedek', kopru: {}, onar: true },
    { ad: 'open, foreign core', saglik: { ...ACIK_TLS, version: '1.2.0' }, durum: { platform_destekli: true, guvenli: false }, sekme: 'yedek', kopru: { yabanci_cekirdek: { deger: '/Applications/Başka Lunvar.app/Contents/MacOS/mrv-kasa-core' } } },
    { ad: 'set-up screen with the restore card', saglik: { configured: false }, kopru: {} },
  ];
  const o = await tezgah.ac({ saglik: ACIK_TLS });
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, kopru: d.kopru, hazirla: (c) => c.ayarla('GET /yerel-https/durum', d.durum || {}) });
    if (d.sekme) await o.page.click(`[data-sekme="${d.sekme}"]`);
    if (d.onar) await o.page.click('#onarBtn');
    await o.cevrim(4); // the repair button's 10 s are over before counting
    // The Safari card is drawn by its feature (shown when its tab is), the strip only while trust is known missing.
    if (d.saglik.yerel_https) {
      assert.equal(await o.deger(() => document.getElementById('safariKart').style.display), 'block', d.ad);
      assert.equal(await o.gorunurMu('safariSerit'), d.durum.guvenli === false, d.ad);
    }
    assert.notEqual(await o.metin('surumSatir'), '', `${d.ad}: the version line is drawn`);
    assert.deepEqual(await mutasyonlar(o, 20), [], d.ad);
  }
  await o.kapat();
});

test('status reads go one at a time: a read from before the approval never brings the strip back', async () => {
  const KAPALI = { platform_destekli: true, guvenli: false };
  const GUVENLI = { platform_destekli: true, guvenli: true, kalan_gun: 800 };
  let guvenli = false;
  const eski = bekletilen();
  let bekletildi = false;
  const o = await tezgah.ac({
    saglik: ACIK_TLS,
    hazirla: (c) => {
      c.ayarla('GET /yerel-https/durum', () => {
        if (guvenli) return GUVENLI;
        if (bekletildi) return eski;
        return KAPALI;
      });
      c.ayarla('POST /yerel-https/guven', () => { guvenli = true; return { guvenli: true }; });
    },
  });
  assert.equal(await o.gorunurMu('safariSerit'), true);
  // A read goes out and the core is slow with it.
  bekletildi = true;
  await o.cevrim();
  // Meanwhile the lawyer approves; the read after the approval waits for the slow one.
  await o.page.click('#safariSeritBtn');
  await o.sakin();
  assert.equal(await o.metin('safariSonuc'), 'Safari bağlantısı etkinleştirildi.');
  eski.birak(KAPALI);
  await o.sakin();
  assert.equal(await o.gorunurMu('safariSerit'), false, 'the newest answer is the one shown');
  await o.kapat();
});

test('when health stops naming the local TLS service, the card and the strip go', async () => {
  const o = await tezgah.ac({ saglik: ACIK_TLS, hazirla: (c) => c.ayarla('GET /yerel-https/durum', { platform_destekli: true, guvenli: false }) });
  await o.page.click('[data-sekme="yedek"]');
  assert.deepEqual([await o.gorunurMu('safariSerit'), await o.gorunurMu('safariKart')], [true, true]);
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  assert.deepEqual([await o.gorunurMu('safariSerit'), await o.gorunurMu('safariKart')], [false, false]);
  await o.kapat();
});
