'use strict';
// The case detail window drawn with the real grid library: finding the open window among the page's
// layers, its case context, its tabs, the tab click with its safety gate, and closed windows that stay in
// the page.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until, ilerle, sonSenkron } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ mod: 'cekim' });

async function ac(yol) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: true }));
  await ortam.page.goto(ortam.portal.url(yol));
  if (yol.startsWith('/dx-portal')) await ortam.page.waitForSelector('.dx-data-row');
}

// Sends one sync command through the poll and waits for the job's report.
async function senkron(turler) {
  const once = ortam.core.isSonuclari('senkron').length;
  const veriOnce = ortam.core.veriler().length;
  await komutla(ortam.page, ortam.core, { sync: turler });
  await until(() => ortam.core.isSonuclari('senkron').length > once, { aciklama: 'senkron raporu', sure: 20000 });
  const { rapor } = sonSenkron(ortam.core);
  const veri = {};
  for (const k of ortam.core.veriler().slice(veriOnce)) veri[k.govde.kind] = k.govde;
  return { rapor, veri };
}

async function detayAc(i) {
  await ortam.page.evaluate((k) => window.portal.detayAc(k), i);
  await until(() => ortam.page.evaluate(() => document.querySelectorAll('.dx-popup-normal .dx-tab').length > 0),
    { aciklama: 'detay penceresi' });
  await until(() => ortam.page.evaluate(() => !!document.querySelector('.dx-popup-normal .dx-multiview-item .dx-data-row')),
    { aciklama: 'taraflar ızgarası' });
}

const ANKARA = { esasNo: '2025/1487', birim: 'ANKARA 1. ASLİYE HUKUK MAHKEMESİ' };

test('window kinds are read from the open window, each from its own tab, clicking tabs drawn late', async () => {
  await ac('/dx-portal.html');
  await detayAc(0);
  const { veri, rapor } = await senkron(['taraflar', 'safahat', 'tahsilatlar', 'hesap']);

  assert.deepEqual(veri.taraflar.items, [
    { sifat: 'Davacı', ad: 'MEHMET KAYA', vekil: 'AV. AYŞE YILMAZ', ...ANKARA, _sira: 0 },
    { sifat: 'Davalı', ad: 'ZEYNEP DEMİR', ...ANKARA, _sira: 1 },
  ]);
  assert.equal(veri.taraflar.sayfalama.toplam, 2, 'the window grid is counted by its own pager');
  const tensip = { tarih: '15.01.2025', islemTuru: 'Tensip Zaptı', islem: 'Tensip Zaptı', aciklama: 'Tensip', ...ANKARA };
  assert.deepEqual(veri.safahat.items, [
    { tarih: '10.01.2025', islemTuru: 'Dava Açılış', islem: 'Dava Açılış', aciklama: 'Dava açıldı', ...ANKARA, _sira: 0 },
    { ...tensip, _sira: 1 },
    { ...tensip, _sira: 2 },
  ]);
  // "Miktar" is only another name for the amount: the column headed "Tutar" owns `tutar`, before or after it.
  assert.deepEqual(veri.tahsilatlar.items, [{
    tarih: '20.01.2025', islemTuru: 'Harç Tahsilatı', islem: 'Harç Tahsilatı', tutar: '427,60', col4: '1',
    cakisanBaslik: 'tutar', makbuzNo: 'M-1', ...ANKARA, _sira: 0,
  }]);
  assert.deepEqual(veri.hesap.items, [
    { kalem: 'Peşin Harç', tutar: '615,40', col2: '1', cakisanBaslik: 'tutar', ...ANKARA, _sira: 0 },
    { kalem: 'Gider Avansı', tutar: '1.200,00', col2: '2', cakisanBaslik: 'tutar', ...ANKARA, _sira: 1 },
  ]);
  assert.deepEqual(await ortam.page.evaluate(() => window.portal.tiklananSekmeler),
    ['Safahat', 'Tahsilat/Reddiyat', 'Dosya Hesabı']);
  // Only the parties grid has a pager; the other grids' counts are not taken from it or from the list
  // behind the window.
  assert.deepEqual(rapor.turler.map((t) => [t.kind, t.toplam, t.eksik]),
    [['taraflar', 2, 0], ['safahat', null, 0], ['tahsilatlar', null, 0], ['hesap', null, 0]]);
  assert.equal(rapor.ok, true);
  assert.equal(rapor.hatalar.length, 0);
});

test('a tab whose visible name is an action verb is never pressed', async () => {
  // Without an account tab the only tab matching the account kind is "Ödeme"; its markup holds the title
  // twice, glued ("ÖdemeÖdeme"), which must not hide the verb from the gate.
  await ac('/dx-portal.html?hesap=0');
  await detayAc(0);
  assert.equal(await ortam.page.evaluate(() => document.querySelectorAll('.dx-tab')[3].textContent), 'ÖdemeÖdeme');
  const { veri, rapor } = await senkron(['hesap']);
  assert.equal(veri.hesap, undefined);
  assert.deepEqual(rapor.turler.map((t) => [t.kind, t.read]), [['hesap', 0]]);
  assert.deepEqual(await ortam.page.evaluate(() => window.portal.tiklananSekmeler), []);
  assert.equal(await ortam.page.evaluate(() => window.__odemeAcildi), undefined);
  assert.equal(await ortam.page.evaluate(() => window.portal.secilenSekme()), 'Taraflar');
});

test('a closed window stays in the page but is never read again', async () => {
  await ac('/dx-portal.html');
  await detayAc(0);
  const acik = await senkron(['taraflar', 'safahat']);
  assert.equal(acik.veri.taraflar.items.length, 2);
  assert.equal(acik.veri.safahat.items.length, 3);

  await ortam.page.evaluate(() => window.portal.detayKapat());
  await until(() => ortam.page.evaluate(() => !document.querySelector('.dx-popup-normal:not(.dx-state-invisible)')),
    { aciklama: 'pencere kapandı' });
  // The closed window's content is still in the page, drawn as a block inside its hidden wrapper.
  assert.equal(await ortam.page.evaluate(() => {
    const c = document.querySelector('.dx-popup-content');
    return [getComputedStyle(c).display, c.getClientRects().length, !!c.querySelector('.dx-data-row')].join();
  }), 'block,0,true');
  const kapali = await senkron(['taraflar', 'safahat', 'dosyalar']);
  assert.equal(kapali.veri.taraflar, undefined);
  assert.equal(kapali.veri.safahat, undefined);
  assert.equal(kapali.veri.dosyalar.items.length, 12, 'the page list is still read');
  const taraflar = kapali.rapor.turler.find((t) => t.kind === 'taraflar');
  assert.deepEqual([taraflar.toplam, taraflar.eksik], [null, 0], 'no count of the closed window is reported');
  assert.equal(kapali.rapor.ok, true);

  await detayAc(1);
  const ikinci = await senkron(['taraflar']);
  assert.deepEqual(ikinci.veri.taraflar.items, [{
    sifat: 'Davacı', ad: 'ALİ ÇELİK', vekil: 'AV. AYŞE YILMAZ', esasNo: '2024/903', birim: 'İSTANBUL 2. İŞ MAHKEMESİ', _sira: 0,
  }]);
});

test('without a detail window a parties table of the page or of a balloon yields nothing', async () => {
  ortam.portal.addPage('/taraf-listesi.html', `<!doctype html><html lang="tr"><body>
    <table><thead><tr><th>Sıfatı</th><th>Adı Soyadı</th></tr></thead>
    <tbody><tr><td>Davacı</td><td>SAYFA KİŞİSİ</td></tr></tbody></table></body></html>`);
  await ac('/taraf-listesi.html');
  const sayfa = await senkron(['taraflar']);
  assert.equal(sayfa.veri.taraflar, undefined);

  await ortam.page.goto(ortam.portal.url('/dx-portal.html?bildirim=1'));
  await ortam.page.waitForSelector('.dx-data-row');
  assert.equal(await ortam.page.evaluate(() => !!document.querySelector('.dx-popover-wrapper table')), true);
  const balon = await senkron(['taraflar']);
  assert.equal(balon.veri.taraflar, undefined);
  assert.deepEqual(balon.rapor.turler.map((t) => [t.kind, t.read]), [['taraflar', 0]]);
});

test('case context from the window title', async () => {
  const durumlar = [
    { baslik: 'MEHMET KAYA - 2025/12', beklenen: { esasNo: '2025/12' } },
    { baslik: 'ANKARA 4. ASLİYE HUKUK MAHKEMESİ — 2025/1487', beklenen: { esasNo: '2025/1487', birim: 'ANKARA 4. ASLİYE HUKUK MAHKEMESİ' } },
    { baslik: 'İzmir 3. İcra Dairesi - 2023 / 77 Esas', beklenen: { esasNo: '2023/77', birim: 'İzmir 3. İcra Dairesi' } },
    { baslik: 'Dosya Ayrıntıları', beklenen: {} },
  ];
  await ac('/dx-portal.html?n=1');
  for (const [i, d] of durumlar.entries()) {
    const yol = `/baglam-${i}.html`;
    ortam.portal.addPage(yol, `<!doctype html><html lang="tr"><body>
      <div class="modal show" role="dialog" style="display:block"><div class="modal-title">${d.baslik}</div>
      <ul class="nav-tabs"><li><a href="#taraf" data-toggle="tab">Taraflar</a></li></ul>
      <div class="tab-pane" id="taraf"><table><thead><tr><th>Sıfatı</th><th>Adı</th></tr></thead>
      <tbody><tr><td>Davalı</td><td>AHMET ŞEN</td></tr></tbody></table></div></div></body></html>`);
    ortam.core.sifirla();
    await ortam.page.goto(ortam.portal.url(yol));
    const { veri } = await senkron(['taraflar']);
    assert.deepEqual(veri.taraflar.items, [{ sifat: 'Davalı', ad: 'AHMET ŞEN', ...d.beklenen, _sira: 0 }], d.baslik);
  }
});

test('the opening announcement is closed with its Kapat button; a case window is left alone', async () => {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url('/dx-portal.html?duyuru=gec'));
  await ilerle(ortam.page, 200);
  await ortam.page.evaluate(() => window.portal.detayAc(0));
  await ilerle(ortam.page, 300);
  assert.equal(await ortam.page.evaluate(() => document.querySelectorAll('.dx-popup-normal .dx-tab').length), 5);
  const duyuruAcik = () => ortam.page.evaluate(() => !!document.querySelector('#duyuru') && $('#duyuru').dxPopup('instance').option('visible'));
  // The announcement appears 4 s after load; the reader tries at once and every 1.5 s, eight times at most.
  await ilerle(ortam.page, 3700);
  assert.equal(await duyuruAcik(), true);
  assert.deepEqual(await ortam.page.evaluate(() => window.__duyuruBasildi), []);
  await ilerle(ortam.page, 400);
  assert.deepEqual(await ortam.page.evaluate(() => window.__duyuruBasildi), ['kapat']);
  assert.equal(await duyuruAcik(), false);
  await ilerle(ortam.page, 15000, 500);
  assert.deepEqual(await ortam.page.evaluate(() => window.__duyuruBasildi), ['kapat'], 'never the do-not-show-again button');
  assert.equal(await ortam.page.evaluate(() => !!document.querySelector('.dx-popup-normal:not(.dx-state-invisible) .dx-tab')), true,
    'the case window stays open');
});

test('a tab panel against the best grid of the whole window: the window wins only with a higher score', async () => {
  const satir = (n, kim) => Array.from({ length: n }, (_, i) => `<tr><td>0${i + 1}.03.2025</td><td>${kim} ${i}</td></tr>`).join('');
  const pencere = (panelSatiri, disSatiri) => `<!doctype html><html lang="tr"><body>
    <div class="modal show" role="dialog" style="display:block"><h4 class="modal-title">ANKARA 2. İŞ MAHKEMESİ — 2025/40</h4>
    <ul class="nav-tabs"><li><a href="#saf" data-toggle="tab">Safahat</a></li></ul>
    <div class="tab-pane" id="saf"><table><thead><tr><th>Tarih</th><th>İşlem</th></tr></thead><tbody>${satir(panelSatiri, 'panel')}</tbody></table></div>
    <div class="ozet"><table><thead><tr><th>İşlem Tarihi</th><th>Safahat</th></tr></thead><tbody>${satir(disSatiri, 'pencere')}</tbody></table></div>
    </div></body></html>`;
  const durumlar = [
    { ad: 'window grid with more rows', panel: 1, dis: 3, beklenen: 'pencere' },
    { ad: 'equal scores keep the panel', panel: 2, dis: 2, beklenen: 'panel' },
    { ad: 'a better panel', panel: 4, dis: 1, beklenen: 'panel' },
  ];
  await ac('/dx-portal.html?n=1');
  for (const [i, d] of durumlar.entries()) {
    ortam.portal.addPage(`/panel-${i}.html`, pencere(d.panel, d.dis));
    ortam.core.sifirla();
    await ortam.page.goto(ortam.portal.url(`/panel-${i}.html`));
    const { veri } = await senkron(['safahat']);
    const kaynak = new Set(veri.safahat.items.map((r) => r.islem.split(' ')[0]));
    assert.deepEqual([...kaynak], [d.beklenen], d.ad);
    assert.equal(veri.safahat.items[0].esasNo, '2025/40');
  }
});
