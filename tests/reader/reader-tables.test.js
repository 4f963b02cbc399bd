'use strict';
// Table recognition on the real widget libraries the portal uses and on plain tables: which table is
// chosen, which rows become records and how headers become field names.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, senkronla, komutla, until } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({ yabanci: true });

async function ac(yol, secenek = {}) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, secenek));
  const hatalar = [];
  ortam.page.on('pageerror', (e) => hatalar.push(e.message));
  await ortam.page.goto(ortam.portal.url(yol));
  return hatalar;
}

function sayfa(govde) {
  return `<!doctype html><html lang="tr"><head><meta charset="utf-8"></head><body>${govde}</body></html>`;
}

test('data grid: header table chosen, rows from the rows view, first record kept, page size raised', async () => {
  await ac('/dx-portal.html?n=12');
  await ortam.page.waitForSelector('.dx-data-row');
  assert.equal(await ortam.page.locator('.dx-data-row').count(), 10, 'the grid starts at ten rows a page');

  const { veri, rapor } = await senkronla(ortam.page, ortam.core);
  const dosyalar = veri.dosyalar;
  assert.ok(dosyalar, 'case rows were sent');
  assert.equal(dosyalar.items.length, 12);
  assert.deepEqual(dosyalar.items[0], {
    esasNo: '2024/100', birim: 'Ankara 1. Asliye Hukuk Mahkemesi', dosyaTuru: 'Hukuk Dava Dosyası',
    durum: 'Açık', acilisTarihi: '01.02.2024', _sira: 0,
  });
  assert.ok(!dosyalar.items.some((r) => r.esasNo === 'Dosya No'), 'the header row is never a record');
  assert.deepEqual(dosyalar.sayfalama, { toplam: 12, okunan: 12, eksik: 0, tam: true, dusukGuven: false, uyari: '' });
  assert.equal(dosyalar.portalKullanici, 'AV. AYŞE YILMAZ');
  assert.equal(await ortam.page.locator('.dx-page-size.dx-selection').innerText(), 'Tümü');
  assert.equal(rapor.ok, true);
  assert.equal(rapor.okunan, 12);
  assert.equal(rapor.sayfaBoyutu, false, 'a grid pager is no native page-size select');
  // The other default kinds find nothing here and still report.
  assert.deepEqual(rapor.turler.map((t) => [t.kind, t.read]), [['dosyalar', 12], ['durusmalar', 0], ['tebligatlar', 0], ['safahat', 0]]);
});

test('data grid: a body row repeating the headers is dropped, a record holding one header word is kept', async () => {
  await ac('/dx-portal.html?n=12&yanki=1');
  await ortam.page.waitForSelector('.dx-data-row');
  const { veri } = await senkronla(ortam.page, ortam.core);
  const nolar = veri.dosyalar.items.map((r) => r.esasNo);
  assert.equal(nolar.length, 13);
  assert.ok(!nolar.includes('Dosya No'));
  const yarim = veri.dosyalar.items.find((r) => r.esasNo === '2024/999');
  assert.equal(yarim.birim, 'Birim');
});

test('list library: split header and body tables, the length select set to all once', async () => {
  await ac('/datatables.html?n=30');
  await ortam.page.waitForSelector('#durusmaListesi_info');
  assert.equal(await ortam.page.locator('#durusmaListesi tbody tr').count(), 10);

  const ilk = await senkronla(ortam.page, ortam.core);
  const durusmalar = ilk.veri.durusmalar;
  assert.equal(durusmalar.items.length, 30);
  assert.deepEqual(durusmalar.items[0], {
    esasNo: '2024/500', birim: 'Ankara 1. Aile Mahkemesi', tarih: '10.04.2025', saat: '9:30', col5: 'Tahkikat', _sira: 0,
  });
  assert.deepEqual(durusmalar.sayfalama, { toplam: 30, okunan: 30, eksik: 0, tam: true, dusukGuven: false, uyari: '' });
  assert.equal(ilk.rapor.turler.find((t) => t.kind === 'durusmalar').sayfaBoyutu, true);
  assert.equal(await ortam.page.evaluate(() => document.querySelector("select[name='durusmaListesi_length']").value), '-1');
  assert.equal(await ortam.page.evaluate(() => window.__degisim), 1);

  await senkronla(ortam.page, ortam.core);
  assert.equal(await ortam.page.evaluate(() => window.__degisim), 1, 'a select already at all gets no second event');
});

test('a page list read short names the shortage on the toolbar and in the report', async () => {
  // Twelve records behind a pager without any page-size choice: only ten can be read.
  ortam.portal.addPage('/kisa-liste.html', sayfa(`<table id="t"><thead><tr><th>Esas No</th><th>Birim</th></tr></thead><tbody>
    ${Array.from({ length: 10 }, (_, i) => `<tr><td>2024/${i + 1}</td><td>Ankara 1. İcra Dairesi</td></tr>`).join('')}
    </tbody></table><div class="dx-info">Sayfa 1 / 2 (12 Kayıt)</div>`));
  await ac('/kisa-liste.html');
  const { veri, rapor } = await senkronla(ortam.page, ortam.core);
  const beklenenUyari = '2 kayıt okunamadı (sayfalama açık olabilir) — sayfa boyutu seçicisi bulunamadı, listeyi elle "Tümü" yapın';
  assert.deepEqual(veri.dosyalar.sayfalama, { toplam: 12, okunan: 10, eksik: 2, tam: false, dusukGuven: false, uyari: beklenenUyari });
  const ozet = '⚠ dosyalar: 10/12 (2 eksik) — listeyi "Tümü" yapıp yeniden senkronize edin';
  assert.equal(rapor.ok, false);
  assert.equal(rapor.eksik_uyari, ozet);
  assert.equal(rapor.eksik, 2);
  assert.equal(await ortam.page.locator('#mrv-uyap-durum').innerText(), `dosyalar: 10 kayıt aktarıldı · ${ozet}`);
  const renk = await ortam.page.evaluate(() => {
    const s = document.getElementById('mrv-uyap-durum').parentElement.style;
    return [s.background, s.borderColor];
  });
  assert.deepEqual(renk, ['rgb(254, 243, 199)', 'rgb(180, 83, 9)']);
});

test('header collisions: the column named like the field owns it, whichever comes first', async () => {
  // A plain detail window: two tabs whose grids carry both "Miktar" and "Tutar" in opposite orders.
  ortam.portal.addPage('/carpisma.html', sayfa(`
    <div class="modal show" role="dialog" style="display:block">
      <h4 class="modal-title">İSTANBUL 3. İCRA DAİRESİ — 2024/5521</h4>
      <ul class="nav-tabs"><li><a href="#hesap" data-toggle="tab">Dosya Hesabı</a></li>
        <li><a href="#tahsilat" data-toggle="tab">Tahsilat</a></li></ul>
      <div class="tab-pane" id="hesap"><table><thead><tr><th>Hesap Kalemi</th><th>Miktar</th><th>Tutar</th></tr></thead>
        <tbody><tr><td>Asıl Alacak</td><td>3</td><td>1.500,00</td></tr></tbody></table></div>
      <div class="tab-pane" id="tahsilat"><table><thead><tr><th>Tarih</th><th>Tutar</th><th>Miktar</th></tr></thead>
        <tbody><tr><td>01.02.2025</td><td>750,00</td><td>1</td></tr></tbody></table></div>
    </div>`));
  ortam.core.durum.mod = 'cekim';
  await ac('/carpisma.html', { clock: true });
  await komutla(ortam.page, ortam.core, { sync: ['hesap', 'tahsilatlar'] });
  await until(() => ortam.core.isSonuclari('senkron').length, { aciklama: 'senkron raporu' });
  const hesap = ortam.core.veriler('hesap')[0].govde.items;
  const tahsilat = ortam.core.veriler('tahsilatlar')[0].govde.items;
  assert.deepEqual(hesap, [{
    kalem: 'Asıl Alacak', tutar: '1.500,00', col2: '3', cakisanBaslik: 'tutar',
    esasNo: '2024/5521', birim: 'İSTANBUL 3. İCRA DAİRESİ', _sira: 0,
  }]);
  assert.deepEqual(tahsilat, [{
    tarih: '01.02.2025', tutar: '750,00', col3: '1', cakisanBaslik: 'tutar',
    esasNo: '2024/5521', birim: 'İSTANBUL 3. İCRA DAİRESİ', _sira: 0,
  }]);
});

test('proceedings: İşlem Türü fills islem, identical rows are numbered, headers are normalised', async () => {
  ortam.portal.addPage('/safahat.html', sayfa(`<table><thead><tr>
      <th>Tarih *</th><th>İşlem Türü</th><th>İŞLEM YAPAN BİRİM:</th><th>Açıklama</th><th>Naïve</th></tr></thead>
    <tbody>
      <tr><td>15.01.2025</td><td>Tensip Zaptı</td><td>Ankara 1. Asliye Hukuk Mahkemesi</td><td>Tensip</td><td>x</td></tr>
      <tr><td>15.01.2025</td><td>Tensip Zaptı</td><td>Ankara 1. Asliye Hukuk Mahkemesi</td><td>Tensip</td><td>x</td></tr>
    </tbody></table>`));
  await ac('/safahat.html');
  const ikinci = await senkronla(ortam.page, ortam.core);
  const satirlar = ikinci.veri.safahat.items;
  const ortak = {
    tarih: '15.01.2025', islemTuru: 'Tensip Zaptı', islem: 'Tensip Zaptı',
    birim: 'Ankara 1. Asliye Hukuk Mahkemesi', aciklama: 'Tensip', col5: 'x',
  };
  assert.deepEqual(satirlar, [{ ...ortak, _sira: 0 }, { ...ortak, _sira: 1 }]);
});

test('fee header with a slash maps to kalem', async () => {
  ortam.portal.addPage('/harc.html', sayfa(`<div class="modal show" role="dialog" style="display:block">
      <h4 class="modal-title">ANKARA 5. İCRA DAİRESİ — 2023/77</h4>
      <ul class="nav-tabs"><li><a href="#h" data-toggle="tab">Dosya Hesabı</a></li></ul>
      <div class="tab-pane" id="h"><table><thead><tr><th>Harç / Masraf</th><th>Tutar</th></tr></thead>
        <tbody><tr><td>Peşin Harç</td><td>80,70</td></tr></tbody></table></div></div>`));
  ortam.core.durum.mod = 'cekim';
  await ac('/harc.html', { clock: true });
  await komutla(ortam.page, ortam.core, { sync: ['hesap'] });
  await until(() => ortam.core.veriler('hesap').length, { aciklama: 'hesap satırları' });
  assert.deepEqual(ortam.core.veriler('hesap')[0].govde.items[0], {
    kalem: 'Peşin Harç', tutar: '80,70', esasNo: '2023/77', birim: 'ANKARA 5. İCRA DAİRESİ', _sira: 0,
  });
});

test('which table qualifies', async (t) => {
  const satir = (i) => `<tr><td>2024/${i}</td><td>1.000,00</td></tr>`;
  const durumlar = [
    {
      ad: 'a single-cell no-record notice is no data',
      govde: `<table><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
        <tbody><tr><td colspan="2">Gösterilecek kayıt bulunamadı</td></tr></tbody></table>`,
      beklenen: 0,
    },
    {
      ad: 'one required and one forbidden field: 499 rows do not qualify',
      govde: `<table><thead><tr><th>Esas No</th><th>Tutar</th></tr></thead><tbody>${Array.from({ length: 499 }, (_, i) => satir(i)).join('')}</tbody></table>`,
      beklenen: 0,
    },
    {
      ad: 'one required and one forbidden field: 500 rows qualify',
      govde: `<table><thead><tr><th>Esas No</th><th>Tutar</th></tr></thead><tbody>${Array.from({ length: 500 }, (_, i) => satir(i)).join('')}</tbody></table>`,
      beklenen: 500,
    },
    {
      ad: 'a header row without a header section is not sent as a record',
      govde: `<table><tr><th>Esas No</th><th>Birim</th><th>Kısa Not</th></tr>
        <tr><td>2024/9</td><td>Ankara 3. İş Mahkemesi</td><td>acil</td></tr></table>`,
      beklenen: 1,
    },
  ];
  for (const d of durumlar) {
    await t.test(d.ad, async () => {
      const yol = `/nitelik-${durumlar.indexOf(d)}.html`;
      ortam.portal.addPage(yol, sayfa(d.govde));
      ortam.core.sifirla();
      if (!ortam.page) await ac(yol); else await ortam.page.goto(ortam.portal.url(yol));
      const { rapor } = await senkronla(ortam.page, ortam.core);
      const dosyalar = rapor.turler.find((k) => k.kind === 'dosyalar');
      assert.equal(dosyalar.okunan, d.beklenen);
      if (d.beklenen === 1) {
        assert.deepEqual(ortam.core.veriler('dosyalar')[0].govde.items, [
          { esasNo: '2024/9', birim: 'Ankara 3. İş Mahkemesi', col3: 'acil', _sira: 0 }]);
      }
      if (d.beklenen === 0) {
        assert.equal(await ortam.page.locator('#mrv-uyap-durum').innerText(), 'Bu sayfada tanınan bir liste bulunamadı');
        assert.equal(rapor.ok, true);
      }
    });
  }
});

test('frames: a same-origin frame is read, a cross-origin frame is skipped without an error', async () => {
  ortam.yabanci.addPage('/yabanci-liste.html', sayfa(`<table><thead><tr><th>Esas No</th><th>Birim</th></tr></thead>
    <tbody><tr><td>2099/1</td><td>Yabancı Asliye Hukuk Mahkemesi</td></tr></tbody></table>`));
  const adres = `/frames.html?yabanci=${encodeURIComponent(ortam.yabanci.url('/yabanci-liste.html'))}`;
  const hatalar = await ac(adres);
  const yuklendi = (ad) => async () => {
    const f = ortam.page.frames().find((c) => c.url().includes(ad));
    return f && f.evaluate(() => document.readyState === 'complete').catch(() => false);
  };
  await until(yuklendi('yabanci-liste'), { aciklama: 'yabancı çerçeve' });
  await until(yuklendi('plain-liste'), { aciklama: 'aynı kökenli çerçeve' });
  const { veri, rapor } = await senkronla(ortam.page, ortam.core);
  assert.deepEqual(veri.dosyalar.items.map((r) => r.esasNo), ['2024/311', '2023/87', '2022/1540']);
  assert.deepEqual(veri.dosyalar.sayfalama.toplam, 3);
  assert.equal(rapor.hatalar.length, 0);
  assert.deepEqual(hatalar, []);
  assert.equal(ortam.core.isSonuclari('kanca').length, 0, 'no error was reported');
});
