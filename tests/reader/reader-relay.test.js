'use strict';
// The reader's calls as messages to the shell (helpers/relay.js plays the shell): the reader keeps still
// anywhere but the top frame of an allowed portal origin, reads a refused message and the core's error
// answers as it always read a failed call, and neither the window token nor the core's address exists in
// the reader's world or the page. Page time is the browser's fake clock.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, until, ilerle, durumMetni, gonderilen, okuyucuda, senkronla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { herCercevede } = require('./helpers/world.js');

const JETON = 'QZVJETON-8c1d-pencere';

const ortam = okuyucuOrtami({
  yabanci: true,
  cekirdek: { token: JETON },
  dosyaBasi: async () => {
    ortam.yabanci.addPage('/baska-site.html', '<!doctype html><html lang="tr"><body><p>Başka site</p></body></html>');
  },
});

// Moves page time past the mode refresh, three polls and the announcement's tries, with a page error and an
// observer-style batch on the document for the error hook and the relay to pick up.
async function zamanGecir(page) {
  await page.evaluate(() => {
    document.dispatchEvent(new CustomEvent('mrv-gozlem-parti', { detail: JSON.stringify({ kayitlar: [{ kanal: 'dom' }] }) }));
    document.dispatchEvent(new CustomEvent('mrv-sayfa-hatasi', { detail: JSON.stringify({ kaynak: 'onerror', metin: 'x' }) }));
  });
  await page.addScriptTag({ content: 'throw new Error("sayfanın hatası");' });
  await ilerle(page, 10000, 1000);
}

test('off the portal the reader starts nothing and posts nothing: another site, no allowed origin, another scheme, the portal framed by another site', async () => {
  const durumlar = [
    { ad: 'another site', adres: () => ortam.yabanci.url('/baska-site.html') },
    { ad: 'no allowed origin', adres: () => ortam.portal.url('/plain-liste.html'), kokenler: [] },
    { ad: 'the portal\'s host under another scheme', adres: () => ortam.portal.url('/plain-liste.html'),
      kokenler: () => [ortam.portal.origin.replace('http:', 'https:')] },
    { ad: 'the portal in a frame of another site',
      adres: () => ortam.yabanci.url(`/frames.html?ayni=${encodeURIComponent(ortam.portal.url('/plain-liste.html'))}`) },
  ];
  for (const d of durumlar) {
    if (ortam.context) await ortam.context.close();
    const kokenler = typeof d.kokenler === 'function' ? d.kokenler() : d.kokenler;
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core,
      { clock: 'durur', gozlem: true, ...(kokenler ? { kokenler } : {}) }));
    await ortam.page.goto(d.adres());
    await zamanGecir(ortam.page);
    const cercevelerde = await herCercevede(ortam.page, () => ({
      etkin: window.__MRV_UYAP_ACTIVE__ === true, yapilandirma: '__MRV_UYAP_CFG__' in window, gonderilen: window.__mrvGonderilen.length,
    }));
    assert.ok(cercevelerde.every((c) => !c.etkin && !c.yapilandirma && c.gonderilen === 0), `${d.ad}: ${JSON.stringify(cercevelerde)}`);
    const cubuk = await Promise.all(ortam.page.frames().map((f) => f.evaluate(() => !!document.getElementById('mrv-uyap-btn'))));
    assert.ok(cubuk.every((v) => !v), `${d.ad}: no toolbar`);
    assert.deepEqual(ortam.page.__mrvAjan.mesajlar, [], d.ad);
    assert.equal(ortam.core.kayitlar.length, 0, d.ad);
  }
});

test('the window taken from the portal to another site: the reader there posts nothing', async () => {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/plain-liste.html'));
  await until(() => ortam.core.cagrilar('/uyap/profil').length === 1, { aciklama: 'portalda başladı' });
  await ortam.page.evaluate((a) => { location.href = a; }, ortam.yabanci.url('/baska-site.html'));
  await ortam.page.waitForURL(ortam.yabanci.url('/baska-site.html'));
  const once = ortam.page.__mrvAjan.mesajlar.length;
  await zamanGecir(ortam.page);
  assert.equal(await gonderilen(ortam.page, '/uyap/komut'), 0);
  assert.equal(ortam.page.__mrvAjan.mesajlar.length, once);
  assert.ok(ortam.page.__mrvAjan.mesajlar.every((m) => new URL(m.adres).origin === ortam.portal.origin));
});

test('a refused message and the core\'s error answers end a sync\'s kind as a failed call always did', async () => {
  const durumlar = [
    { ad: 'refused by the shell', reddet: 'gövde çok büyük', beklenen: 'gövde çok büyük' },
    { ad: 'error with a detail text', cevap: { status: 503, json: { detail: 'kasa kilitli' } }, beklenen: 'kasa kilitli' },
    { ad: 'error with a detail object', cevap: { status: 422, json: { detail: [{ alan: 'items' }] } }, beklenen: '[{"alan":"items"}]' },
    { ad: 'error without JSON', cevap: { status: 500, metin: 'iç hata' }, beklenen: 'Ajan hatası 500' },
    { ad: 'success without JSON', cevap: { status: 200, metin: 'tamam' }, beklenen: 'Ajan hatası 200' },
  ];
  for (const d of durumlar) {
    if (ortam.context) await ortam.context.close();
    ortam.core.sifirla();
    ortam.core.durum.veri = () => d.cevap;
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true }));
    if (d.reddet) ortam.page.__mrvAjan.reddet = (m) => (m.yol === '/uyap/veri' ? d.reddet : null);
    await ortam.page.goto(ortam.portal.url('/plain-liste.html'));
    await ortam.page.waitForSelector('#mrv-uyap-btn');
    const { rapor } = await senkronla(ortam.page, ortam.core);
    assert.equal(rapor.ok, false, d.ad);
    assert.deepEqual(rapor.turler.filter((t) => !t.ok).map((t) => [t.kind, t.error]), [['dosyalar', d.beklenen]], d.ad);
    await until(() => ortam.page.locator('#mrv-uyap-btn').isEnabled(), { aciklama: `${d.ad}: düğme` });
    assert.equal(await durumMetni(ortam.page), `Hata: ${d.beklenen}`, d.ad);
    assert.equal(ortam.core.veriler().length, d.reddet ? 0 : 1, d.ad);
  }
});

// Everything a script of either world can read: its globals (names and what can be written out), the
// document, the address, the storage and the addresses of the loads the browser timed.
const HER_SEY = () => {
  const parcalar = [document.documentElement.outerHTML, location.href, document.cookie];
  for (const ad of Object.getOwnPropertyNames(window)) {
    let deger;
    try { deger = window[ad]; } catch { continue; }
    parcalar.push(ad);
    if (typeof deger === 'string' || typeof deger === 'number') parcalar.push(String(deger));
    else if (deger && typeof deger === 'object' && deger !== window && deger !== document) {
      try { parcalar.push(JSON.stringify(deger)); } catch { /* circular or host object */ }
    }
  }
  for (const depo of [localStorage, sessionStorage]) {
    for (let i = 0; i < depo.length; i++) parcalar.push(depo.key(i), depo.getItem(depo.key(i)));
  }
  parcalar.push(...performance.getEntries().map((e) => e.name));
  return parcalar.join('\n');
};

test('neither the window token nor the core\'s address exists in the reader\'s world or the page', async () => {
  ortam.core.durum.mod = 'cekim';
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true, gozlem: true }));
  await ortam.page.goto(ortam.portal.url('/plain-liste.html'));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  await senkronla(ortam.page, ortam.core);
  assert.ok(ortam.core.kayitlar.length > 0 && ortam.core.kayitlar.every((k) => k.jetonDogru), 'the shell added the token');
  const adresler = [`127.0.0.1:${ortam.core.port}`, `localhost:${ortam.core.port}`];
  for (const [dunya, metin] of [['page', await ortam.page.evaluate(HER_SEY)], ['reader', await okuyucuda(ortam.page, HER_SEY)]]) {
    assert.ok(metin.includes('plain-liste'), `${dunya}: the scan read the page`);
    assert.equal(metin.includes(JETON), false, `${dunya}: no token`);
    for (const a of adresler) assert.equal(metin.includes(a), false, `${dunya}: no ${a}`);
  }
});
