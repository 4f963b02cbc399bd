'use strict';
// The automatic scan on a plain query screen (fixtures/sorgu-duz.js) where closed case windows keep their
// grid rows and their own "Sorgula" in the page: only the visible result grid is the answer, only the
// screen's button is pressed, and the inner deep scan's outcome reaches the scan's report. Page time is the
// browser's fake clock, stopped; the test moves it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const B1 = 'Ankara 1. Hukuk Mahkemesi';
const B2 = 'Ankara 2. Hukuk Mahkemesi';

async function tara(ayar, secenek) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/sorgu-duz.html?d=' + encodeURIComponent(JSON.stringify(ayar))));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  await komutla(ortam.page, ortam.core, { oto_tarama: secenek });
  for (let gecen = 0; gecen < 10 * 60 * 1000; gecen += 500) {
    const r = ortam.core.isSonuclari('oto_tarama');
    if (r.length) return r[0].govde.sonuc;
    await ortam.page.clock.runFor(500);
  }
  throw new Error('oto_tarama raporu gelmedi');
}

const iz = () => ortam.page.evaluate(() => window.iz);
const gonderilen = () => ortam.core.veriler('dosyalar').map((v) => v.govde.items.map((r) => r.esasNo));

test('a slow answer beside a closed window\'s grid rows is waited for, and the hidden "Sorgula" is never pressed', async () => {
  const rapor = await tara({ eski: true, turler: { Hukuk: [B1] }, yanit: { ['Hukuk/' + B1]: { n: 2, ms: 4000 } } }, true);
  assert.equal(rapor.ok, true, rapor.error);
  assert.deepEqual(rapor.hatalar, []);
  assert.equal(rapor.okunan, 2);
  assert.deepEqual(gonderilen(), [['2025/100', '2025/101']]);
  assert.deepEqual((await iz()).basilan, ['sorgula']);
});

test('after an inner deep scan the next slow answer is read in full', async () => {
  const rapor = await tara({ turler: { Hukuk: [B1, B2] }, yanit: {
    ['Hukuk/' + B1]: { n: 1, ms: 300 }, ['Hukuk/' + B2]: { n: 2, ms: 4000 } } }, { derin: true, bekleme: 600 });
  assert.equal(rapor.ok, true, rapor.error);
  assert.deepEqual(rapor.hatalar, []);
  assert.equal(rapor.okunan, 3);
  assert.deepEqual(gonderilen(), [['2025/100'], ['2025/200', '2025/201']]);
  assert.equal(rapor.derin.dosya, 3);
  assert.equal((await iz()).basilan.filter((b) => b === 'sorgula').length, 2);
});

test('the inner deep scan\'s errors and its own stop are carried into the report with the reason', async () => {
  const rapor = await tara({ turler: { Hukuk: [B1, B2] }, yanit: {
    ['Hukuk/' + B1]: { n: 3, ms: 300, acilmaz: [0], kapanmaz: [2] }, ['Hukuk/' + B2]: { n: 1 } } }, { derin: true, bekleme: 600 });
  const ad = 'Hukuk/' + B1;
  assert.deepEqual(rapor.hatalar, [`${ad} · derin: satır 1: detay açılmadı`,
    `${ad} · derin: satır 3: detay penceresi kapanmadı, tarama durduruldu`]);
  assert.equal(rapor.durduruldu, true);
  assert.equal(rapor.durdurmaNedeni, `${ad} · derin: satır 3: detay penceresi kapanmadı, tarama durduruldu`);
  assert.equal(rapor.derin.dosya, 2);
  assert.equal(rapor.kombinasyon, 1, 'nothing queried after the stop');
  assert.deepEqual((await iz()).sorgular, [ad]);
});
