'use strict';
// What a press reaches besides the element: a label passes the click to its control, so a harmless-looking
// view icon inside a label, or a label naming a control elsewhere (`for`), is never pressed when that
// control would send a form or fails the gate. The deep scan runs over rows whose only view marker is such
// an icon; every press is counted by the page itself.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

const ANKARA = 'Ankara 1. Asliye Hukuk Mahkemesi';
const IKON = '<i class="fa fa-eye" title="Görüntüle"></i>';
const GIZLI = 'style="display:none"';
const FORM = (ic) => `<form onsubmit="return false">${ic}</form>`;

const SATIRLAR = [
  ['a label naming a submit', FORM(`<label for="g1">${IKON}</label><button type="submit" id="g1" data-ad="gonder" ${GIZLI}>Aç</button>`)],
  ['a label naming a "Sil" button', `<label for="s2">${IKON}</label><button type="button" id="s2" data-ad="sil" ${GIZLI}>Sil</button>`],
  ['a label around a submit', FORM(`<label>${IKON}<button type="submit" data-ad="gonder2" ${GIZLI}>Aç</button></label>`)],
  ['a label naming an image input', FORM(`<label for="r4">${IKON}</label><input type="image" id="r4" data-ad="resim" alt="" ${GIZLI}>`)],
];

test('a view icon whose label passes the click to a submit or a forbidden control is never pressed', async () => {
  const dosyalar = SATIRLAR.map(([, html], i) => ({ no: '2024/' + (i + 1), birim: ANKARA, dugmeler: html }));
  dosyalar.push({ no: '2024/9', birim: ANKARA }); // the plain view button, pressed as ever
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/derin-duz.html?d=' + encodeURIComponent(JSON.stringify(dosyalar))));
  await komutla(ortam.page, ortam.core, { derin: { limit: 100, bekleme: 600, turler: ['taraflar'] } });
  for (let i = 0; i < 200 && !ortam.core.isSonuclari('derin').length; i++) await ortam.page.clock.runFor(500);
  const rapor = ortam.core.isSonuclari('derin')[0].govde.sonuc;
  assert.deepEqual(rapor.hatalar, SATIRLAR.map((_, i) => `satır ${i + 1}: görüntüle düğmesi bulunamadı, atlandı`));
  assert.equal(rapor.dosya, 1);
  assert.deepEqual(await ortam.page.evaluate(() => window.iz.basilan), ['gor', 'sekme', 'kapat']);
});
