'use strict';
// The filing form's fields found by labels in Turkish capitals and its selects matched exactly first, then
// by one option only: a court number inside another is never taken, and a value with no option (or with
// several) is reported missing and leaves the select as it was.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, durumMetni } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const IPUCLARI = { esas_no: ['dosya esas no'], birim: ['yargı birimi'], evrak_turu: ['evrak türü'] };

const DURUMLAR = [
  { ad: 'exact court number among 2/12/21, exact kind', birim: '2. İş Mahkemesi', tur: 'Dilekçe',
    beklenen: ['2', '3'], eksik: ['dosya'] },
  { ad: 'capitals and dotted İ fold, one option holds the words', birim: 'ankara 1. asliye hukuk mahkemesi', tur: 'cevaba cevap',
    beklenen: ['31', '2'], eksik: ['dosya'] },
  { ad: 'two options hold the value: missing', birim: 'Asliye Hukuk Mahkemesi', tur: 'Cevap', beklenen: ['', ''],
    eksik: ['birim', 'evrakTuru', 'dosya'] },
  { ad: 'no option: missing', birim: 'İzmir 3. İş Mahkemesi', tur: 'Bilirkişi Raporu', beklenen: ['', ''],
    eksik: ['birim', 'evrakTuru', 'dosya'] },
];

for (const d of DURUMLAR) {
  test(`filing form: ${d.ad}`, async () => {
    ortam.core.durum.talimatlar.set('p', { etiket_ipuclari: IPUCLARI, imzali: true,
      alanlar: { esasNo: '2025/1487', birim: d.birim, evrakTuru: d.tur } });
    ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true }));
    await ortam.page.goto(ortam.portal.url('/form-birim.html'));
    await komutla(ortam.page, ortam.core, { evrak_paket: 'p' });
    const metin = `Form kısmen dolduruldu (eksik: ${d.eksik.join(', ')}). Kontrol edip GÖNDER'e siz basın.`;
    await until(async () => (await durumMetni(ortam.page)) === metin, { aciklama: metin });
    assert.deepEqual(await ortam.page.evaluate(() => [document.getElementById('birimSec').value,
      document.getElementById('evrakTur').value]), d.beklenen);
    assert.equal(await ortam.page.evaluate(() => document.getElementById('esas').value), '2025/1487');
    const olaylar = await ortam.page.evaluate(() => window.olaylar);
    assert.deepEqual(olaylar, ['esas'].concat(d.eksik.includes('birim') ? [] : ['birimSec'],
      d.eksik.includes('evrakTuru') ? [] : ['evrakTur']));
  });
}
