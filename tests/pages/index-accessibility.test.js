'use strict';
// The vault window for a lawyer who works by keyboard or with a screen reader: axe-core over every screen
// and tab of the assembled page (no serious or critical violation of the WCAG 2.2 A/AA rules), and a
// keyboard-only walk (Tab, Shift+Tab, Space and Enter) through set-up, unlock and a deletion.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { sayfaTezgahi, bekletilen } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
// The rule set: every rule tagged for WCAG 2.0, 2.1 and 2.2 at levels A and AA.
const KURALLAR = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const AGIR = ['serious', 'critical'];

const SAHIP = 'CN=Ayşe Yılmaz,SERIALNUMBER=1';
const DIREKT = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: SAHIP };
const YABANCI_ADALET = {
  bagli: true, servis: true, kart: 'k1', bagli_kart_takili: false, kart_ozet_var: true, bagli_sahip: SAHIP,
  kartlar: [{ sertifika_id: 's9', sahip: 'CN=Mehmet Kaya', cert_serial: '0B' }],
};

// axe runs inside the page, put there through the test's own channel (the page's content security
// policy does not apply to it). Its own timers run on the page's paused clock, so the test moves the
// clock in small steps until the result is in.
async function denetle(o, ad) {
  await o.page.evaluate(AXE);
  await o.page.evaluate((etiketler) => {
    window.__axeSonuc = null;
    window.axe.run(document, { runOnly: { type: 'tag', values: etiketler }, resultTypes: ['violations'] })
      .then((r) => { window.__axeSonuc = r.violations.map((v) => ({ id: v.id, impact: v.impact, hedef: v.nodes.map((n) => n.target.join(' ')) })); },
        (e) => { window.__axeSonuc = [{ id: 'axe-hatasi', impact: 'critical', hedef: [String(e)] }]; });
  }, KURALLAR);
  let ihlaller = null;
  for (let i = 0; i < 200 && !ihlaller; i++) {
    await o.page.clock.runFor(10);
    ihlaller = await o.deger(() => window.__axeSonuc);
  }
  assert.ok(ihlaller, `${ad}: axe finished`);
  await o.sakin();
  return ihlaller.filter((v) => AGIR.includes(v.impact)).map((v) => `${ad}: ${v.id} (${v.impact}): ${v.hedef.join(', ')}`);
}

const EKRANLAR = [
  { ad: 'set-up', saglik: { configured: false } },
  { ad: 'set-up with the restore form open', saglik: { configured: false }, sonra: (o) => o.page.click('#geriYukleLink') },
  { ad: 'unlock, own card', durum: DIREKT },
  { ad: 'unlock, lost-card block open', durum: DIREKT, sonra: (o) => o.page.click('#kurtarLink') },
  { ad: 'unlock, password vault', durum: { bagli: false } },
  { ad: 'unlock, error shown', durum: DIREKT, hazirla: (c) => c.ayarla('POST /eimza5975/unlock', { durum: 409, govde: { detail: { kod: 'PIN_HATALI' } } }),
    sonra: async (o) => { await o.page.fill('#epin', '1234'); await o.page.click('#acBtn'); await o.sakin(); } },
  { ad: 'opened, "Kasa" tab with the bind offer', saglik: { unlocked: true }, durum: { bagli: false, servis: true, kart: 'k1', kartlar: [{ sahip: SAHIP, sertifika_id: 's1' }] } },
  { ad: 'opened, "Yedek" tab, sections open', saglik: { unlocked: true, yerel_https: true },
    hazirla: (c) => c.ayarla('GET /yerel-https/durum', { platform_destekli: true, guvenli: false }),
    sonra: async (o) => { await o.page.click('[data-sekme="yedek"]'); await o.page.click('#tamYedekBolum summary'); await o.page.click('#kasaSilBolum summary'); } },
  { ad: 'opened, the question about another card', saglik: { unlocked: true }, durum: { bagli: false, servis: true, kart: 'k1', kartlar: [{ sahip: SAHIP, sertifika_id: 's1' }] },
    hazirla: (c) => c.ayarla('POST /eimza5975/kasa-bagla', { durum: 409, govde: { detail: { kod: 'BASKA_KART', mesaj: 'x' } } }),
    sonra: async (o) => { await o.page.fill('#bpin', '1234'); await o.page.click('#baglaBtn'); await o.sakin(); } },
  { ad: 'unlock, another lawyer\'s card and try-anyway', durum: YABANCI_ADALET },
  { ad: 'update failure notice and the waiting dot', saglik: { unlocked: true },
    sonra: (o) => o.deger(() => { guncellemeOlayi({ asama: 'bekliyor', surum: '1.3.0' }); guncellemeOlayi({ asama: 'hata' }); }) },
  { ad: 'version mismatch with the repair steps', saglik: { version: '1.2.0' }, sonra: async (o) => { await o.cevrim(); await o.page.click('#onarBtn'); } },
  { ad: 'core diagnosis box', saglik: { configured: false },
    sonra: (o) => o.deger(() => { window.__mrvSaglikHata = 61; return cekirdekTaniGoster(true); }) },
  { ad: 'passive', saglik: { unlocked: true, web_mode: 'bulut_sifreli' } },
];

test('axe-core: no serious or critical violation on any screen or tab', async () => {
  const o = await tezgah.ac({});
  const agir = [];
  for (const e of EKRANLAR) {
    await o.yukle({ saglik: e.saglik, durum: e.durum, hazirla: e.hazirla });
    if (e.sonra) await e.sonra(o);
    await o.sakin();
    agir.push(...await denetle(o, e.ad));
  }
  assert.deepEqual(agir, []);
  await o.kapat();
});

// Presses Tab (or Shift+Tab) until the focus is on `secici`; fails if it never gets there.
async function sekmeyle(o, secici, geri = false) {
  const yol = [];
  for (let i = 0; i < 40; i++) {
    if (await o.deger((s) => document.activeElement && document.activeElement.matches(s), secici)) return;
    await o.page.keyboard.press(geri ? 'Shift+Tab' : 'Tab');
    yol.push(await o.deger(() => { const a = document.activeElement; return a ? (a.id || a.textContent.trim().slice(0, 20) || a.nodeName) : '-'; }));
  }
  assert.fail(`focus never reached ${secici}: ${yol.join(' → ')}`);
}

async function enter(o) {
  await o.page.keyboard.press('Enter');
  await o.sakin();
}

test('keyboard only: set up, unlock, back up and delete with Tab, Shift+Tab and Enter', async () => {
  const o = await tezgah.ac({
    saglik: { configured: false },
    durum: DIREKT,
    hazirla: (c) => {
      c.ayarla('POST /eimza5975/kasa-kur', () => { c.saglik({ configured: true, unlocked: false }); return { ok: true }; });
      c.ayarla('POST /eimza5975/unlock', () => { c.saglik({ configured: true, unlocked: true }); return { ok: true }; });
      c.ayarla('POST /kasa/tam-yedek', { yol: '/Users/ayse/Desktop/kasa.mrvkasa', boyut: 1048576, belge: 3, eimza_bagli: true });
      c.ayarla('POST /kasa/sil', () => { c.saglik({ configured: false, unlocked: false }); return { ok: true }; });
    },
  });
  // Set-up: the PIN field is where the focus starts.
  await sekmeyle(o, '#skpin');
  await o.page.keyboard.type('482915');
  await enter(o);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/kasa-kur').map((i) => i.govde), [{ pin: '482915', profil: 'varsayilan' }]);
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['unlock']);

  // Unlock: the PIN field takes the focus once the card is ready.
  await sekmeyle(o, '#epin');
  await o.page.keyboard.type('482915');
  await enter(o);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock').map((i) => i.govde), [{ pin: '482915', profil: 'varsayilan' }]);
  assert.deepEqual(await o.ekran(), ['opened']);

  // Back up: the "Yedek" tab, the export section, the PIN, Enter.
  assert.equal(await o.deger(() => document.activeElement.getAttribute('data-sekme')), 'kasa', 'the focus waits on the chosen tab');
  await sekmeyle(o, '[data-sekme="yedek"]');
  await enter(o);
  await sekmeyle(o, '#tamYedekBolum summary');
  await enter(o);
  await sekmeyle(o, '#tamYedekPin');
  await o.page.keyboard.type('482915');
  await enter(o);
  assert.match(await o.metin('tamYedekSonuc'), /^Yedek yazıldı: /);

  // Delete: the section, the PIN, the word, the button.
  await sekmeyle(o, '#kasaSilBolum summary');
  await enter(o);
  await sekmeyle(o, '#kasaSilKanit');
  await o.page.keyboard.type('482915');
  await sekmeyle(o, '#kasaSilYazi');
  await o.page.keyboard.type('SİL');
  await sekmeyle(o, '#kasaSilBtn');
  await enter(o);
  assert.deepEqual(o.cekirdek.istekleri('POST', '/kasa/sil').map((i) => i.govde), [{ onay_metni: 'SİL', yedek_karari: 'alindi', pin: '482915', profil: 'varsayilan' }]);
  assert.deepEqual(await o.ekran(), ['setup']);
  // The focus did not stay on a hidden button: it is on the set-up screen again.
  assert.equal(await o.deger(() => document.activeElement.id), 'skpin');
  await o.kapat();
});

test('Escape closes what was opened and gives the focus back', async () => {
  const durumlar = [
    {
      ad: 'lost-card block', durum: DIREKT,
      ac: async (o) => { await sekmeyle(o, '#kurtarLink'); await enter(o); },
      acik: () => document.getElementById('kurtarBlok').style.display !== 'none',
      odak: 'kurtarLink',
    },
    {
      ad: 'restore form', saglik: { configured: false },
      ac: async (o) => { await sekmeyle(o, '#geriYukleLink'); await enter(o); },
      acik: () => document.getElementById('geriYukleBlok').style.display !== 'none',
      odak: 'geriYukleLink',
    },
    {
      ad: 'question about another card', saglik: { unlocked: true },
      durum: { bagli: false, servis: true, kart: 'k1', kartlar: [{ sahip: SAHIP, sertifika_id: 's1' }] },
      hazirla: (c) => c.ayarla('POST /eimza5975/kasa-bagla', { durum: 409, govde: { detail: { kod: 'BASKA_KART', mesaj: 'x' } } }),
      ac: async (o) => { await sekmeyle(o, '#bpin'); await o.page.keyboard.type('1234'); await enter(o); },
      acik: () => document.getElementById('baglaOnay').style.display !== 'none',
      odak: 'bpin',
    },
    {
      ad: 'deletion section', saglik: { unlocked: true },
      ac: async (o) => { await sekmeyle(o, '[data-sekme="yedek"]'); await enter(o); await sekmeyle(o, '#kasaSilBolum summary'); await enter(o); await sekmeyle(o, '#kasaSilKanit'); },
      acik: () => document.getElementById('kasaSilBolum').open,
      odak: '',
    },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: d.durum, hazirla: d.hazirla });
    await d.ac(o);
    assert.equal(await o.deger(d.acik), true, `${d.ad}: open`);
    await o.page.keyboard.press('Escape');
    await o.sakin();
    assert.equal(await o.deger(d.acik), false, `${d.ad}: closed`);
    if (d.odak) assert.equal(await o.deger(() => document.activeElement.id), d.odak, d.ad);
    else assert.equal(await o.deger(() => document.activeElement.matches('#kasaSilBolum summary')), true, d.ad);
  }
  await o.kapat();
});

// ---- Buttons that look like links ------------------------------------------------------------------------

// Each control that reads as a link but acts on the page: a real button, pressed by Space and by Enter.
test('link-like controls are real buttons that Space and Enter press', async () => {
  const durumlar = [
    { ad: '"Kartımı kaybettim"', durum: DIREKT, secici: '#kurtarLink', acik: () => document.getElementById('kurtarBlok').style.display === 'block' },
    { ad: '"Yedekten geri yükle"', saglik: { configured: false }, secici: '#geriYukleLink', acik: () => document.getElementById('geriYukleBlok').style.display === 'block' },
    { ad: '"Bu kart benim — yine de dene"', durum: YABANCI_ADALET, secici: '#zorlaKutu .zorla-link', soru: true },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    for (const tus of ['Space', 'Enter']) {
      await o.yukle({ saglik: d.saglik, durum: d.durum });
      assert.deepEqual(await o.deger(() => [...document.querySelectorAll('a[role="button"], a[href="#"]')].map((a) => a.textContent)), [], d.ad);
      assert.deepEqual(await o.deger((s) => { const e = document.querySelector(s); return [e.tagName, e.type]; }, d.secici), ['BUTTON', 'button'], d.ad);
      let soru = '';
      o.page.once('dialog', (x) => { soru = x.message(); x.dismiss(); });
      await o.page.focus(d.secici);
      await o.page.keyboard.press(tus);
      await o.sakin();
      if (d.soru) assert.match(soru, /^PIN kodunuz /, `${d.ad}, ${tus}: asks before the PIN goes to that card`);
      else assert.equal(await o.deger(d.acik), true, `${d.ad}, ${tus}`);
      o.page.removeAllListeners('dialog');
    }
  }
  await o.kapat();
});

// ---- Where the focus goes --------------------------------------------------------------------------------

// Where the focus is: the id of the focused element, the tab it is on, or what is wrong with it.
function odakNerede() {
  const a = document.activeElement;
  if (!a || a === document.body) return 'body';
  if (a.getClientRects().length === 0) return 'gizli: ' + (a.id || a.textContent);
  if (a.disabled) return 'devre dışı: ' + a.id;
  return a.getAttribute('data-sekme') ? 'sekme: ' + a.getAttribute('data-sekme') : a.id;
}

const KART_YOK = { bagli: true, servis: false, dogrudan_kart: false, bagli_sahip: SAHIP };
const BAGLA_TEKLIFI = { bagli: false, servis: true, kart: 'k1', kartlar: [{ sahip: SAHIP, sertifika_id: 's1' }] };
const YEDEK = { name: 'kasa.mrvkasa', mimeType: 'application/octet-stream', buffer: Buffer.from('MRVKASA yedek') };

async function kilitle(o) {
  await o.page.focus('#kilitleBtn');
  await enter(o);
  await o.cevrim();
}

// Restores a backup with the keyboard from the restore form, which `ac` opened.
async function geriYukle(o) {
  await o.page.setInputFiles('#gyDosya', YEDEK);
  await o.page.fill('#gySifre', '1234');
  const kabul = (x) => x.accept();
  o.page.on('dialog', kabul);
  await o.page.focus('#gyBtn');
  await enter(o);
  await o.cevrim();
  o.page.off('dialog', kabul);
}

test('the focus goes where the lawyer can act: never to a control while the PIN field is disabled, never to nothing', async () => {
  const disaAktarma = bekletilen();
  const durumlar = [
    { ad: 'lock screen, card not usable', durum: KART_YOK, odak: 'acBilgi' },
    { ad: 'lock screen, own card', durum: DIREKT, odak: 'epin' },
    { ad: 'lock, card not usable', saglik: { unlocked: true }, durum: KART_YOK, yap: kilitle, odak: 'acBilgi' },
    { ad: 'lock, own card', saglik: { unlocked: true }, durum: DIREKT, yap: kilitle, odak: 'epin' },
    { ad: 'bind success', saglik: { unlocked: true }, durum: BAGLA_TEKLIFI,
      hazirla: (c) => c.ayarla('POST /eimza5975/kasa-bagla', () => { c.durum(DIREKT); return { ok: true }; }),
      yap: async (o) => { await o.page.focus('#bpin'); await o.page.keyboard.type('1234'); await enter(o); }, odak: 'sekme: kasa' },
    { ad: '"Daha sonra"', saglik: { unlocked: true }, durum: BAGLA_TEKLIFI,
      yap: async (o) => { await o.page.focus('#baglaSonraBtn'); await enter(o); }, odak: 'sekme: kasa' },
    // The button the export disabled gets the focus back once the export is over, not the tab meanwhile.
    { ad: 'export', saglik: { unlocked: true }, hazirla: (c) => c.ayarla('POST /kasa/tam-yedek', disaAktarma),
      yap: async (o) => {
        await o.page.click('[data-sekme="yedek"]');
        await o.page.click('#tamYedekBolum summary');
        await o.page.focus('#tamYedekBtn');
        await enter(o);
        await o.cevrim(2);
        disaAktarma.birak({ yol: '/d/y.mrvkasa', boyut: 1, belge: 1, eimza_bagli: true });
        await o.sakin();
      },
      odak: 'tamYedekBtn' },
    { ad: 'restore on the set-up screen', saglik: { configured: false }, durum: KART_YOK,
      hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', () => { c.saglik({ configured: true }); return { mesaj: 'Yedek geri yüklendi.', belge: 1, surum: '2' }; }),
      yap: async (o) => { await o.page.click('#geriYukleLink'); await geriYukle(o); }, odak: 'acBilgi' },
    { ad: 'restore on the lock screen', durum: DIREKT,
      hazirla: (c) => c.ayarla('POST /kasa/tam-geri-yukle', { mesaj: 'Yedek geri yüklendi.', belge: 1, surum: '2' }),
      yap: async (o) => { await o.page.click('#kurtarLink'); await o.page.click('#geriYukleLink'); await geriYukle(o); }, odak: 'epin' },
  ];
  const o = await tezgah.ac({});
  const gorulen = {};
  for (const d of durumlar) {
    await o.yukle({
      saglik: d.saglik,
      durum: d.durum,
      hazirla: (c) => {
        c.ayarla('POST /lock', () => { c.saglik({ unlocked: false }); return { ok: true }; });
        if (d.hazirla) d.hazirla(c);
      },
    });
    if (d.yap) await d.yap(o);
    await o.cevrim();
    gorulen[d.ad] = await o.deger(odakNerede);
  }
  assert.deepEqual(gorulen, Object.fromEntries(durumlar.map((d) => [d.ad, d.odak])));
  await o.kapat();
});

test('the lock-screen guidance is announced and describes the PIN field', async () => {
  const o = await tezgah.ac({ durum: KART_YOK });
  const bilgi = await o.deger(() => {
    const pin = document.getElementById('epin');
    const ids = (pin.getAttribute('aria-describedby') || '').split(' ');
    return { rol: document.getElementById('acBilgi').getAttribute('role'), tanimlar: ids.includes('acBilgi'), hepsiVar: ids.every((id) => !!document.getElementById(id)) };
  });
  assert.deepEqual(bilgi, { rol: 'status', tanimlar: true, hepsiVar: true });
  assert.notEqual(await o.metin('acBilgi'), '');
  await o.kapat();
});
