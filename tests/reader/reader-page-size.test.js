'use strict';
// Raising the page size touches the page-size controls only: the list library's newer length box is set to
// all, while a search form's selects that look like page sizes ("sayfaSayisi" 1–50, "kayitYili" 2020–2025,
// "adet") keep their values and get no event.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, senkronla } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami();

test('a sync raises the length box of the list and leaves the form\'s number selects alone', async () => {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url('/sayfa-boyutu.html'));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  const { veri } = await senkronla(ortam.page, ortam.core);
  assert.equal(veri.dosyalar.items.length, 30);
  assert.deepEqual(await ortam.page.evaluate(() => window.degisen), ['dt-length-0=-1']);
  assert.deepEqual(await ortam.page.evaluate(() => ['sayfaSayisi', 'kayitYili'].map((id) => document.getElementById(id).value)),
    ['1', '2020']);
});
