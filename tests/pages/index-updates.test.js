'use strict';
// Update controls, version line and repair on the vault page: the three check buttons and their 10-second
// return, the update event in the browser's fake clock, the version line's drawings, the foreign core and
// the repair block with its copy fall-backs.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { sayfaTezgahi } = require('./harness.js');
const { UI_DIR } = require('../browser/csp.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };
const TOAST_METNI = "Güncelleme kurulamadı — mevcut sürümle devam ediliyor. Kasanız kilitli kalmış olabilir; kart PIN'inizle yeniden açabilirsiniz.";

// The installer address the build filled in from the deployment values.
function kurulumAdresi() {
  const degerler = fs.readFileSync(path.join(UI_DIR, '..', 'generated', 'ui_values.cmake'), 'utf8');
  const m = /set\(LUNVAR_INSTALLER_ADDRESS \[==\[(.*?)\]==\]\)/.exec(degerler);
  assert.ok(m, 'installer address among the deployment values');
  return m[1];
}

// Runs after the bridge stub: keeps the update event's listener, and answers the version query from the
// stub's answer table (key "surum": {deger} | {hata} | {asili}), counting the questions.
function kopruEki() {
  const k = window.__KABUK__;
  if (!k) return;
  window.__dinleyiciler = {};
  window.__surumSorusu = 0;
  k.event = {
    listen(ad, f) { window.__dinleyiciler[ad] = f; return Promise.resolve(() => {}); },
  };
  k.app = {
    getVersion() {
      window.__surumSorusu += 1;
      const y = window.__kopruYanit.surum;
      if (!y) return Promise.resolve('1.2.175');
      if (y.asili) return new Promise(() => {});
      if ('hata' in y) return Promise.reject(y.hata);
      return Promise.resolve(y.deger);
    },
  };
}

async function olay(o, yuk) {
  await o.deger((p) => window.__dinleyiciler['mrv-guncelleme']({ event: 'mrv-guncelleme', id: 1, payload: p }), yuk);
  await o.sakin();
}

function gri(metin) { return { metin, sinif: 'meta surum-gri' }; }
function amber(metin) { return { metin, sinif: 'meta surum-amber' }; }

async function surumSatiri(o) {
  return o.deger(() => { const e = document.getElementById('surumSatir'); return { metin: e.textContent, sinif: e.className }; });
}

// ---- Check buttons ---------------------------------------------------------------------------------------

test('the three check buttons: with a bridge they start a check and come back after 10 s', async () => {
  const durumlar = [
    { ad: 'open vault', saglik: { unlocked: true }, sekme: true, dugme: 'guncelleBtn', durum: 'guncelDurum', metin: '' },
    { ad: 'locked vault', saglik: {}, dugme: 'kilitliGuncelleBtn', durum: 'kilitliGuncelDurum', metin: 'Yeni sürüm varsa indirilip kurulacak; uygulama kendiliğinden yeniden açılır. Kasanız etkilenmez.' },
    { ad: 'no vault', saglik: { configured: false }, dugme: 'kilitliGuncelleBtn', durum: 'kilitliGuncelDurum', metin: 'Yeni sürüm varsa indirilip kurulacak; uygulama kendiliğinden yeniden açılır. Kasanız etkilenmez.' },
    { ad: 'passive vault', saglik: { unlocked: true, web_mode: 'bulut_sifreli' }, dugme: 'pasifGuncelleBtn', durum: 'pasifGuncelDurum', metin: 'Yeni sürüm varsa indirilip kurulacak; uygulama kendiliğinden yeniden açılır.' },
  ];
  const o = await tezgah.ac({ betik: kopruEki, durum: DIREKT_KENDI_KART });
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: DIREKT_KENDI_KART });
    if (d.sekme) await o.page.click('[data-sekme="yedek"]');
    assert.equal(await o.gorunurMu(d.dugme), true, d.ad);
    await o.page.click(`#${d.dugme}`);
    await o.sakin();
    assert.equal((await o.kopruCagrilari('guncelle_simdi')).length, 1, d.ad);
    assert.equal(await o.metin(d.dugme), 'Kontrol ediliyor…', d.ad);
    assert.equal(await o.etkinMi(d.dugme), false, d.ad);
    assert.equal(await o.metin(d.durum), d.metin, d.ad);
    await o.ilerle(9999);
    assert.equal(await o.metin(d.dugme), 'Kontrol ediliyor…', `${d.ad}: still waiting at 9.999 s`);
    await o.ilerle(1);
    assert.equal(await o.metin(d.dugme), 'Güncellemeleri denetle', d.ad);
    assert.equal(await o.etkinMi(d.dugme), true, d.ad);
    assert.equal(await o.metin(d.durum), d.metin, `${d.ad}: the status stays`);
  }
  await o.kapat();
});

test('the check buttons without a bridge: open and passive do nothing, the locked one says why', async () => {
  const durumlar = [
    { ad: 'open vault', saglik: { unlocked: true }, sekme: true, dugme: 'guncelleBtn', durum: 'guncelDurum', metin: '' },
    { ad: 'locked vault', saglik: {}, dugme: 'kilitliGuncelleBtn', durum: 'kilitliGuncelDurum', metin: 'Güncelleme yalnız uygulama penceresinden denetlenebilir.' },
    { ad: 'passive vault', saglik: { unlocked: true, web_mode: 'standart' }, dugme: 'pasifGuncelleBtn', durum: 'pasifGuncelDurum', metin: '' },
  ];
  const o = await tezgah.ac({ kopru: false, durum: DIREKT_KENDI_KART });
  for (const d of durumlar) {
    await o.yukle({ saglik: d.saglik, durum: DIREKT_KENDI_KART });
    if (d.sekme) await o.page.click('[data-sekme="yedek"]');
    await o.page.click(`#${d.dugme}`);
    await o.sakin();
    assert.equal(await o.metin(d.dugme), 'Güncellemeleri denetle', d.ad);
    assert.equal(await o.etkinMi(d.dugme), true, d.ad);
    assert.equal(await o.metin(d.durum), d.metin, d.ad);
  }
  await o.kapat();
});

test('a failing guncelle_simdi is ignored: the button still returns after 10 s', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, kopru: { guncelle_simdi: { hata: 'bilinmeyen komut' } } });
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#guncelleBtn');
  await o.sakin();
  assert.equal(await o.metin('guncelleBtn'), 'Kontrol ediliyor…');
  await o.ilerle(10000);
  assert.equal(await o.metin('guncelleBtn'), 'Güncellemeleri denetle');
  await o.kapat();
});

// ---- Update event ------------------------------------------------------------------------------------------

test('update event: progress on the "Yedek" tab only, then the waiting dot and "Şimdi kur", then the failure notice for 8 s', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, betik: kopruEki });
  assert.equal(await o.deger(() => typeof window.__dinleyiciler['mrv-guncelleme']), 'function', 'subscribed once at load');
  const toastVar = () => o.deger(() => !!document.getElementById('guncelToast'));
  const sekme = () => o.deger(() => { const t = document.querySelector('[data-sekme="yedek"]'); return { uyari: t.classList.contains('uyari'), ipucu: t.title }; });

  await olay(o, { asama: 'indiriliyor', surum: '1.3.0', yuzde: 0 });
  assert.equal(await o.metin('guncelDurum'), 'Yeni sürüm 1.3.0 arka planda iniyor… %0');
  await olay(o, { asama: 'indiriliyor', surum: '1.3.0', yuzde: 42 });
  assert.equal(await o.metin('guncelDurum'), 'Yeni sürüm 1.3.0 arka planda iniyor… %42');
  await olay(o, { asama: 'indiriliyor', surum: '1.3.0' });
  assert.equal(await o.metin('guncelDurum'), 'Yeni sürüm 1.3.0 arka planda iniyor… %0', 'no percentage reads as 0');
  assert.equal(await toastVar(), false, 'the download stays silent');
  assert.deepEqual(await sekme(), { uyari: false, ipucu: '' });
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.gorunurMu('guncelDurum'), false, 'the line lives on the "Yedek" tab');

  await olay(o, { asama: 'bekliyor', surum: '1.3.0' });
  assert.deepEqual(await sekme(), { uyari: true, ipucu: 'Güncelleme hazır — kasa kilitlenince kurulacak.' });
  assert.equal(await o.deger(() => getComputedStyle(document.querySelector('[data-sekme="yedek"] .nokta')).display), 'inline-block');
  assert.equal(await o.metin('guncelDurum'), 'Sürüm 1.3.0 hazır — kasayı kilitlediğinizde sessizce kurulacak.');
  assert.equal(await o.metin('guncelleBtn'), 'Şimdi kur');
  await o.cevrim(3);
  assert.deepEqual(await sekme(), { uyari: true, ipucu: 'Güncelleme hazır — kasa kilitlenince kurulacak.' }, 'the poll keeps the dot');

  // "Şimdi kur" sends guncelle_simdi; the waiting task installs at once.
  await o.page.click('[data-sekme="yedek"]');
  await o.page.click('#guncelleBtn');
  await o.sakin();
  assert.equal((await o.kopruCagrilari('guncelle_simdi')).length, 1);
  await o.ilerle(10000);
  assert.equal(await o.metin('guncelleBtn'), 'Şimdi kur', 'the idle label while an update waits');

  await olay(o, { asama: 'hata', surum: '1.3.0' });
  assert.deepEqual(await sekme(), { uyari: false, ipucu: '' });
  assert.equal(await o.metin('guncelleBtn'), 'Güncellemeleri denetle');
  const toast = () => o.deger(() => {
    const t = document.getElementById('guncelToast');
    if (!t) return null;
    const s = getComputedStyle(t);
    return { metin: t.textContent, arka: s.backgroundColor, konum: s.position, alt: s.bottom, sol: s.left, sag: s.right, z: s.zIndex, renk: s.color };
  });
  assert.deepEqual(await toast(), { metin: TOAST_METNI, arka: 'rgb(125, 106, 37)', konum: 'fixed', alt: '12px', sol: '12px', sag: '12px', z: '9999', renk: 'rgb(255, 255, 255)' });
  await o.ilerle(7999);
  assert.equal((await toast()).metin, TOAST_METNI, 'still there just before 8 s');
  await o.ilerle(1);
  assert.equal(await toast(), null, 'gone after 8 s');

  // The toast is reused, and a second failure within the 8 s gets its own full 8 s.
  await olay(o, { asama: 'hata', surum: '1.3.0' });
  await o.ilerle(5000);
  await olay(o, { asama: 'hata', surum: '1.3.1' });
  await o.ilerle(5000);
  assert.equal((await toast()).metin, TOAST_METNI);
  assert.equal(await o.deger(() => document.querySelectorAll('#guncelToast').length), 1);
  await o.ilerle(3000);
  assert.equal(await toast(), null);
  await o.kapat();
});

test('update event: odd payloads are read calmly', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, betik: kopruEki });
  const durumlar = [
    { yuk: undefined, guncel: '' },
    { yuk: null, guncel: '' },
    { yuk: { asama: 'bilinmeyen' }, guncel: '' },
    { yuk: '{"asama":"indiriliyor","surum":"2.0.0","yuzde":7}', guncel: 'Yeni sürüm 2.0.0 arka planda iniyor… %7' },
    { yuk: { asama: 'indiriliyor', surum: '<b>x</b>', yuzde: 'çok' }, guncel: 'Yeni sürüm <b>x</b> arka planda iniyor… %0' },
  ];
  for (const d of durumlar) {
    await o.deger((p) => window.__dinleyiciler['mrv-guncelleme'](p === undefined ? undefined : { payload: p }), d.yuk);
    await o.sakin();
    assert.equal(await o.metin('guncelDurum'), d.guncel, JSON.stringify(d.yuk));
    assert.equal(await o.deger(() => document.querySelector('#guncelDurum b')), null);
  }
  await o.kapat();
});

test('without a bridge offering events nothing is subscribed and the page still runs', async () => {
  // The bridge has no event part at load; one that turns up later is never subscribed to.
  const o = await tezgah.ac({
    saglik: { unlocked: true },
    betik: () => { if (window.__KABUK__) delete window.__KABUK__.event; },
  });
  assert.equal(await o.metin('stat'), 'Kasa açık');
  await o.deger(() => {
    window.__dinlemeler = [];
    window.__KABUK__.event = { listen(ad) { window.__dinlemeler.push(ad); return Promise.resolve(() => {}); } };
  });
  await o.cevrim(3);
  assert.deepEqual(await o.deger(() => window.__dinlemeler), []);
  assert.equal(await o.metin('stat'), 'Kasa açık');
  await o.kapat();
});

test('a version mismatch asks the shell about a foreign core once per pair of versions', async () => {
  const o = await tezgah.ac({ betik: kopruEki, kopru: { surum: { deger: '1.3.0' }, yabanci_cekirdek: { deger: null } }, durum: DIREKT_KENDI_KART });
  await o.cevrim(5);
  assert.equal((await o.kopruCagrilari('yabanci_cekirdek')).length, 1, 'once for 1.3.0 beside 1.2.175');
  // The core is renewed to another version that still differs: one more question, then none.
  o.cekirdek.saglik({ version: '1.2.176' });
  await o.cevrim(5);
  assert.equal((await o.kopruCagrilari('yabanci_cekirdek')).length, 2);
  assert.equal(await o.metin('surumSatir'), 'Sürüm uyuşmazlığı — uygulama 1.3.0, çekirdek 1.2.176. Kurulum yarım kalmış olabilir.');
  await o.kapat();
});

// ---- Version line ------------------------------------------------------------------------------------------

test('version line: the four drawings and the foreign core', async () => {
  const uyusmaz = 'Sürüm uyuşmazlığı — uygulama 1.3.0, çekirdek 1.2.175. Kurulum yarım kalmış olabilir.';
  const iki = (tur) => `Bu bilgisayarda Lunvar'nın iki kurulumu var ve çalışan çekirdek ${tur} sürüme ait. Aynı anda yalnız birini kullanın: diğerini kaldırın, sonra uygulamayı yeniden başlatın.`;
  const durumlar = [
    { ad: 'neither known', kopru: false, saglik: { version: undefined }, satir: { metin: '', sinif: 'meta' }, onar: false },
    { ad: 'core only (no bridge)', kopru: false, saglik: {}, satir: gri('Sürüm 1.2.175'), onar: false },
    { ad: 'shell only', kopru: { surum: { deger: '1.3.0' } }, saglik: { version: undefined }, satir: gri('Sürüm 1.3.0'), onar: false },
    { ad: 'shell version query fails', kopru: { surum: { hata: 'yok' } }, saglik: {}, satir: gri('Sürüm 1.2.175'), onar: false },
    { ad: 'core version not a text', kopru: { surum: { deger: '1.3.0' } }, saglik: { version: 13 }, satir: gri('Sürüm 1.3.0'), onar: false },
    { ad: 'equal', kopru: {}, saglik: {}, satir: gri('Sürüm 1.2.175'), onar: false },
    { ad: 'different, no foreign core', kopru: { surum: { deger: '1.3.0' }, yabanci_cekirdek: { deger: null } }, saglik: {}, satir: amber(uyusmaz), onar: true },
    { ad: 'different, foreign-core question fails', kopru: { surum: { deger: '1.3.0' }, yabanci_cekirdek: { hata: 'lsof yok' } }, saglik: {}, satir: amber(uyusmaz), onar: true },
    { ad: 'different, foreign core from the site', kopru: { surum: { deger: '1.3.0' }, yabanci_cekirdek: { deger: '/Applications/Morvena Lunvar.app/Contents/MacOS/mrv-kasa-core' } }, saglik: {}, satir: amber(iki('siteden kurulan')), onar: false },
    { ad: 'different, foreign core from the store', kopru: { surum: { deger: '1.3.0' }, yabanci_cekirdek: { deger: 'C:\\Program Files\\windowsapps\\Lunvar\\mrv-kasa-core.exe' } }, saglik: {}, satir: amber(iki('Microsoft Store')), onar: false },
  ];
  const o = await tezgah.ac({ betik: kopruEki, durum: DIREKT_KENDI_KART });
  for (const d of durumlar) {
    await o.yukle({ kopru: d.kopru, saglik: d.saglik, durum: DIREKT_KENDI_KART });
    await o.cevrim(2);
    assert.deepEqual(await surumSatiri(o), d.satir, d.ad);
    assert.equal(await o.gorunurMu('surumOnar'), d.onar, d.ad);
    assert.equal(await o.gorunurMu('onarBtn'), d.onar, d.ad);
    if (d.kopru !== false) assert.equal(await o.deger(() => window.__surumSorusu), 1, `${d.ad}: the shell version is asked once per load`);
  }
  await o.kapat();
});

test('version line: the colours of the grey and amber lines', async () => {
  const o = await tezgah.ac({ betik: kopruEki, kopru: { surum: { deger: '1.3.0' } } });
  assert.equal(await o.deger(() => getComputedStyle(document.getElementById('surumSatir')).color), 'rgb(125, 106, 37)');
  o.cekirdek.saglik({ version: '1.3.0' });
  await o.cevrim();
  assert.equal(await o.deger(() => getComputedStyle(document.getElementById('surumSatir')).color), 'rgb(110, 109, 102)');
  await o.kapat();
});

test('version line: a core renewed by the repair turns the line grey and hides the block', async () => {
  const o = await tezgah.ac({ betik: kopruEki, kopru: { surum: { deger: '1.3.0' } }, durum: DIREKT_KENDI_KART });
  assert.equal((await surumSatiri(o)).sinif, 'meta surum-amber');
  await o.page.click('#onarBtn');
  await o.sakin();
  assert.equal(await o.gorunurMu('onarAdim'), true);
  o.cekirdek.saglik({ version: '1.3.0' });
  await o.cevrim();
  assert.deepEqual(await surumSatiri(o), gri('Sürüm 1.3.0'));
  assert.equal(await o.gorunurMu('surumOnar'), false);
  assert.equal(await o.gorunurMu('onarAdim'), false, 'hiding the block hides its steps');
  await o.kapat();
});

test('version line: while the shell version is still asked, later cycles draw the core version alone', async () => {
  const o = await tezgah.ac({ betik: kopruEki, kopru: { surum: { asili: true } } });
  await o.cevrim(2);
  assert.deepEqual(await surumSatiri(o), gri('Sürüm 1.2.175'));
  assert.equal(await o.gorunurMu('surumOnar'), false);
  assert.equal(await o.deger(() => window.__surumSorusu), 1, 'asked once, never again');
  assert.equal((await o.kopruCagrilari('yabanci_cekirdek')).length, 0, 'no foreign-core question without a mismatch');
  await o.kapat();
});

// ---- Repair ------------------------------------------------------------------------------------------------

test('repair: starts a check, waits 10 s, and always shows the manual steps with the installer address', async () => {
  const adres = kurulumAdresi();
  const o = await tezgah.ac({ betik: kopruEki, kopru: { surum: { deger: '1.3.0' } } });
  assert.equal(await o.gorunurMu('onarAdim'), false);
  await o.page.click('#onarBtn');
  await o.sakin();
  assert.equal((await o.kopruCagrilari('guncelle_simdi')).length, 1);
  assert.equal(await o.metin('onarBtn'), 'Kontrol ediliyor…');
  assert.equal(await o.etkinMi('onarBtn'), false);
  assert.equal(await o.gorunurMu('onarAdim'), true);
  const adimlar = await o.metin('onarAdim');
  for (const parca of [
    'Güncelleme kontrol ediliyor… Sunucuda yeni sürüm varsa kendiliğinden iner.',
    'Düzelmezse elle onarım:',
    '1. Sistem tepsisindeki Morvena simgesine sağ tıklayıp Çıkış deyin. (Uygulama açıkken kurulum mrv-kasa-core.exe dosyasını yazamaz — yarım kurulumun sebebi budur.)',
    `2. Kurulum dosyasını yeniden çalıştırın: ${adres}`,
    '3. Kurulum bittikten sonra uygulamayı açın; bu satırda tek sürüm numarası görünmelidir.',
    'Adresi kopyala',
  ]) assert.ok(adimlar.includes(parca), parca);
  assert.equal(await o.metin('onarAdres'), adres);
  assert.equal(await o.deger(() => document.querySelector('#onarAdim a')), null, 'the address is text, not a link');
  assert.match(adres, /^https:\/\/.+\/indir\/lunvar$/);
  await o.cevrim(3);
  assert.equal(await o.gorunurMu('onarAdim'), true, 'the poll keeps the steps open');
  await o.ilerle(10000);
  assert.equal(await o.metin('onarBtn'), 'Onar');
  assert.equal(await o.etkinMi('onarBtn'), true);
  await o.kapat();
});

test('repair without a bridge only shows the manual steps', async () => {
  const o = await tezgah.ac({ kopru: false });
  // Without a bridge the shell version is unknown, so the block shows only when the test opens it.
  await o.deger(() => { document.getElementById('surumOnar').style.display = 'block'; });
  await o.page.click('#onarBtn');
  assert.equal(await o.metin('onarBtn'), 'Onar');
  assert.equal(await o.etkinMi('onarBtn'), true);
  assert.equal(await o.gorunurMu('onarAdim'), true);
  await o.kapat();
});

test('"Adresi kopyala": the clipboard, else a selection to copy, else the address itself', async () => {
  const adres = kurulumAdresi();
  const panoVar = () => {
    window.__pano = [];
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: (t) => { window.__pano.push(t); return Promise.resolve(); } } });
  };
  const panoReddeder = () => {
    window.__pano = [];
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new Error('NotAllowedError')) } });
  };
  const panoYok = () => {
    window.__pano = [];
    Object.defineProperty(navigator, 'clipboard', { value: undefined });
  };
  const secimYok = () => {
    window.__pano = [];
    Object.defineProperty(navigator, 'clipboard', { value: undefined });
    window.getSelection = () => { throw new Error('no selection'); };
  };
  const durumlar = [
    { ad: 'clipboard', betik: panoVar, durum: 'kopyalandı', pano: [adres], secili: '' },
    { ad: 'clipboard refuses', betik: panoReddeder, durum: 'adres seçildi — Ctrl+C ile kopyalayın', pano: [], secili: adres },
    { ad: 'no clipboard', betik: panoYok, durum: 'adres seçildi — Ctrl+C ile kopyalayın', pano: [], secili: adres },
    { ad: 'no clipboard, no selection', betik: secimYok, durum: adres, pano: [], secili: null },
  ];
  for (const d of durumlar) {
    const o = await tezgah.ac({ betik: d.betik, kopru: false });
    await o.deger(() => { document.getElementById('surumOnar').style.display = 'block'; });
    await o.page.click('#onarBtn');
    await o.page.click('#onarKopyaBtn');
    await o.sakin();
    assert.equal(await o.metin('onarKopyaDurum'), d.durum, d.ad);
    assert.deepEqual(await o.deger(() => window.__pano), d.pano, d.ad);
    if (d.secili !== null) assert.equal(await o.deger(() => String(document.getSelection())), d.secili, d.ad);
    await o.kapat();
  }
});

// The notice is read out through a live region that stands in the page before it (a region inserted with its
// text is not read), and it stays while the pointer rests on it: a slow reader keeps it as long as needed.
test('update failure notice: announced through a standing live region, kept while the pointer is on it', async () => {
  const o = await tezgah.ac({ saglik: { unlocked: true }, betik: kopruEki });
  const duyuru = () => o.deger(() => {
    const d = document.getElementById('duyuru');
    return d && { rol: d.getAttribute('role'), metin: d.textContent };
  });
  const toastVar = () => o.deger(() => !!document.getElementById('guncelToast'));
  assert.deepEqual(await duyuru(), { rol: 'status', metin: '' }, 'the live region is there before the notice');
  await olay(o, { asama: 'hata', surum: '1.3.0' });
  assert.deepEqual(await duyuru(), { rol: 'status', metin: TOAST_METNI });
  await o.ilerle(4000);
  await o.page.hover('#guncelToast');
  await o.ilerle(30000);
  assert.equal(await toastVar(), true, 'held while the pointer is on it');
  assert.equal((await duyuru()).metin, TOAST_METNI);
  await o.page.mouse.move(1, 1);
  await o.ilerle(7999);
  assert.equal(await toastVar(), true, 'a full 8 s once the pointer has left');
  await o.ilerle(1);
  assert.equal(await toastVar(), false);
  assert.equal((await duyuru()).metin, '');
  await o.kapat();
});
