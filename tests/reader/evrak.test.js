'use strict';
// Document download from a detail window whose documents tab holds the real widget library's tree: folders
// opened, the leaves selected by their label, the portal's own answer copied, the vault's known documents
// skipped, and every bad document reported by number while the rest are stored.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, durumMetni, yoldakiIstekler, yanitlardanSonraIlerle } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const AZAMI = 25 * 1024 * 1024;
const BELGELER = {
  B: { tip: 'application/pdf', govde: Buffer.from('%PDF-1.4 belge B') },
  C: { tip: 'image/jpeg', govde: Buffer.from('JPEG belge C') },
  D: { tip: 'application/pdf', govde: Buffer.from('%PDF-1.4 belge D') },
  E: { tip: 'application/pdf', govde: Buffer.alloc(AZAMI + 1, 0x25) },
  F: { tip: 'application/pdf', govde: Buffer.alloc(0) },
  G: { durum: 500, tip: 'text/plain', govde: Buffer.from('sunucu hatası') },
  H: { tip: 'text/html; charset=utf-8', govde: Buffer.from('<html><body>Oturumunuz sona erdi</body></html>') },
  I: { tip: 'application/pdf', govde: Buffer.from('%PDF-1.4 belge I') },
  J: { tip: 'application/vnd.udf', govde: Buffer.from('UDF belge J') },
  K: { tip: 'application/pdf', govde: Buffer.from('%PDF-1.4 belge K') },
  L: { tip: 'application/pdf', govde: Buffer.from('%PDF-1.4 belge L') },
};

let istenen;
let yolda = () => 0;  // the open page's requests on their way

const ortam = okuyucuOrtami({
  mod: 'cekim',
  dosyaBasi: async () => {
    ortam.portal.addHandler('/belge', (req, res) => {
      const id = new URL(req.url, 'http://x').searchParams.get('id');
      istenen.push(id);
      const b = BELGELER[id] || { durum: 404, tip: 'text/plain', govde: Buffer.from('yok') };
      res.writeHead(b.durum || 200, { 'Content-Type': b.tip, 'Content-Length': b.govde.length });
      res.end(b.govde);
    });
  },
  testBasi: async () => {
    istenen = [];
  },
});

async function ac(sorgu = '') {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/dx-evrak.html' + sorgu), { waitUntil: 'domcontentloaded', timeout: 90000 });
  await ortam.page.waitForSelector('#mrv-uyap-btn');
  // The pop-up draws its content on the page's clock, which stands still until moved.
  for (let i = 0; i < 40 && !sorgu.includes('detay=0'); i++) {
    if (await ortam.page.evaluate(() => !!document.querySelector('.dx-treeview-item'))) return;
    await ortam.page.clock.runFor(250);
  }
  if (!sorgu.includes('detay=0')) throw new Error('evrak ağacı çizilmedi');
}

// Every test has a core of its own and runs one job, so the job's report is the first of its kind. (Counting
// from when this wait begins would miss a job that failed at once and reported while it was being handed over.)
async function raporuBekle(tur, { azamiMs = 10 * 60 * 1000, adim = 1000 } = {}) {
  for (let gecen = 0; gecen < azamiMs; gecen += adim) {
    // The page's clock would run ahead of the real fetches to the fixture server and the core.
    await yanitlardanSonraIlerle(ortam.page, yolda, adim);
    if (ortam.core.isSonuclari(tur).length > 0) return ortam.core.isSonuclari(tur)[0].govde.sonuc;
  }
  throw new Error(`${tur} raporu gelmedi`);
}

test('the tree\'s new leaves are downloaded once each; bad ones are reported by number and the rest stored', async () => {
  ortam.core.durum.evrakBilinen = (govde) => ({ status: 200, json: { ok: true, bilinen: [govde.adlar.indexOf('Cevap Dilekçesi 01.02.2026')] } });
  await ac();
  const sayfalar = [];
  ortam.context.on('page', (p) => sayfalar.push(p.url()));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');

  assert.equal(sonuc.ok, true, sonuc.error);
  assert.equal(sonuc.esasNo, '2025/1487');
  assert.equal(sonuc.bulunan, 10);
  assert.equal(sonuc.atlananBilinen, 1);
  assert.equal(sonuc.indirilen, 5);
  assert.equal(sonuc.atlanan, 4);
  assert.deepEqual(sonuc.hatalar, [
    '1 yaprak başka bir yaprakla aynı adı taşıyor',
    'yaprak #1: dosya çok büyük',
    'yaprak #2: boş dosya',
    'yaprak #3: indirme bağlantısı ve yanıtı yakalanamadı',
    'yaprak #4: portal dosya yerine sayfa döndü (oturum düşmüş olabilir)',
  ]);
  // The known-documents question lists the leaves in tree order; the attachment count left the name.
  const bilinen = ortam.core.cagrilar('/uyap/evrak-bilinen', 'POST')[0].govde;
  assert.deepEqual(bilinen, {
    esasNo: '2025/1487',
    adlar: ['Cevap Dilekçesi 01.02.2026', 'Bilirkişi Raporu 03.02.2026', 'Ek-1 Fotoğraflar', 'Duruşma Tutanağı 05.02.2026',
      'Büyük Dosya 06.02.2026', 'Boş Evrak 07.02.2026', 'Hatalı Evrak 08.02.2026', 'Oturum 09.02.2026',
      'Duruşma Tutanağı 05.02.2026', 'Karar 10.02.2026'],
  });
  const saklanan = ortam.core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);
  assert.deepEqual(saklanan.map((g) => [g.ad, g.mime, g.boyut, Buffer.from(g.b64, 'base64').toString()]), [
    ['Bilirkişi_Raporu_03.02.2026', 'application/pdf', 16, '%PDF-1.4 belge B'],
    ['Ek-1_Fotoğraflar', 'image/jpeg', 12, 'JPEG belge C'],
    ['Duruşma_Tutanağı_05.02.2026', 'application/pdf', 16, '%PDF-1.4 belge D'],
    // Two leaves of one name never land under one name in the core.
    ['Duruşma_Tutanağı_05.02.2026-2', 'application/pdf', 16, '%PDF-1.4 belge I'],
    ['Karar_10.02.2026', 'application/vnd.udf', 11, 'UDF belge J'],
  ]);
  assert.ok(saklanan.every((g) => g.esasNo === '2025/1487' && g.birim === 'ANKARA 1. ASLİYE HUKUK MAHKEMESİ'));
  assert.deepEqual(saklanan[0].kunye, { evrakTuru: 'Bilirkişi Raporu 03.02.2026' });
  // The index rows of every leaf went to the core before the downloads.
  const kunye = ortam.core.veriler('evraklar')[0].govde;
  assert.equal(kunye.items.length, 10);
  assert.deepEqual(kunye.items[1], { esasNo: '2025/1487', birim: 'ANKARA 1. ASLİYE HUKUK MAHKEMESİ', evrakTuru: 'Bilirkişi Raporu 03.02.2026', tarih: '03.02.2026' });

  const k = await ortam.page.evaluate(() => window.portal.kayit);
  // Each leaf was selected by its label once; the leaf with a link was fetched without being touched; the
  // known leaf and the folders were never selected; the portal's download button was never pressed.
  assert.deepEqual([...new Set(k.secilen)], ['B', 'C', 'D', 'E', 'F', 'G', 'H', 'I']);
  assert.equal(k.indirDugmesi, 0);
  assert.deepEqual(istenen.filter((id) => id === 'J'), ['J']);
  assert.equal(istenen.includes('A'), false);
  // The portal's attempt to open the document in a new tab went nowhere.
  assert.deepEqual(sayfalar, []);
  assert.equal(await durumMetni(ortam.page), '5 evrak kasanıza indirildi · 4 atlandı');
});

test('a tree the vault already holds: nothing is selected and the status says so', async () => {
  ortam.core.durum.evrakBilinen = (govde) => ({ status: 200, json: { ok: true, bilinen: govde.adlar.map((_, i) => i) } });
  await ac();
  await komutla(ortam.page, ortam.core, { evrak_indir: true });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, true);
  assert.equal(sonuc.indirilen, 0);
  assert.equal(sonuc.atlananBilinen, 10);
  assert.deepEqual((await ortam.page.evaluate(() => window.portal.kayit)).secilen, []);
  assert.deepEqual(ortam.core.cagrilar('/uyap/evrak-indir'), []);
  assert.equal(await durumMetni(ortam.page), 'Evraklar zaten kasada (10 atlandı).');
});

test('without an open detail window the job fails with the instruction, and touches nothing', async () => {
  await ac('?detay=0');
  await komutla(ortam.page, ortam.core, { evrak_indir: true });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, false);
  assert.equal(sonuc.error, 'Önce bir dosyanın detayını açın (Evrak sekmesi).');
  assert.equal(await durumMetni(ortam.page), 'Evrak: Önce bir dosyanın detayını açın (Evrak sekmesi).');
});

// The older layout: a table of documents with links, in a plain detail window.
const TABLOLU = '<!doctype html><html lang="tr"><head><meta charset="utf-8"></head><body>' +
  '<div class="modal show" role="dialog" style="display:block"><h4 class="modal-title">ANKARA 2. İŞ MAHKEMESİ — 2024/903</h4>' +
  '<ul class="nav-tabs"><li><a href="#evrak" data-toggle="tab">Evraklar</a></li></ul>' +
  '<div class="tab-pane" id="evrak"><table><thead><tr><th>Evrak Türü</th><th>Evrak Tarihi</th><th>İşlem</th></tr></thead><tbody>' +
  '<tr><td>Dilekçe</td><td>01.02.2024</td><td><a href="/belge?id=B" download="dilekce.pdf">indir</a></td></tr>' +
  '<tr><td>Bilirkişi Raporu</td><td>02.02.2024</td><td><a href="#" data-url="/belge?id=C">aç</a></td></tr>' +
  '<tr><td>Büyük</td><td>03.02.2024</td><td><span onclick="indir(\'/belge?id=E\')">aç</span></td></tr>' +
  '<tr><td>Boş</td><td>04.02.2024</td><td><a href="/belge?id=F">aç</a></td></tr>' +
  '<tr><td>Hatalı</td><td>05.02.2024</td><td><a href="/belge?id=G">aç</a></td></tr>' +
  '<tr><td>Oturum</td><td>06.02.2024</td><td><a href="/belge?id=H">aç</a></td></tr>' +
  '<tr><td>Bağlantısız</td><td>07.02.2024</td><td>—</td></tr>' +
  '</tbody></table></div></div></body></html>';

async function tabloluAc() {
  ortam.portal.addPage('/tablolu.html', TABLOLU);
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  yolda = yoldakiIstekler(ortam.page);
  await ortam.page.goto(ortam.portal.url('/tablolu.html'));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
}

test('a table of documents: links, data-url and onclick paths fetched; each bad row reported, the rest stored', async () => {
  await tabloluAc();
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 80 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, true, sonuc.error);
  assert.equal(sonuc.esasNo, '2024/903');
  assert.equal(sonuc.indirilen, 2);
  assert.equal(sonuc.atlanan, 5);
  assert.deepEqual(sonuc.hatalar, [
    'satır 3: dosya çok büyük (25 MB)',
    'satır 4: boş dosya',
    'satır 5: portal 500',
    'satır 6: portal dosya yerine sayfa döndü (oturum düşmüş olabilir)',
    'satır 7: indirme bağlantısı bulunamadı',
  ]);
  const saklanan = ortam.core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);
  assert.deepEqual(saklanan.map((g) => [g.ad, g.mime, g.boyut, g.esasNo, g.birim, g.kunye.evrakTuru]), [
    ['dilekce.pdf', 'application/pdf', 16, '2024/903', 'ANKARA 2. İŞ MAHKEMESİ', 'Dilekçe'],
    ['Bilirkişi_Raporu-02.02.2024', 'image/jpeg', 12, '2024/903', 'ANKARA 2. İŞ MAHKEMESİ', 'Bilirkişi Raporu'],
  ]);
  assert.equal(await durumMetni(ortam.page), '2 evrak kasanıza indirildi · 5 atlandı');
});

test('a limit of 0 still downloads one document', async () => {
  await tabloluAc();
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 0 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.indirilen, 1);
  assert.deepEqual(istenen, ['B']);
});

// A leaf is a document's name: one named after the request it records is downloaded like any other, while a
// submit control dressed as a leaf is never pressed, whatever its words.
test('a leaf named "… Talebi" is downloaded; a submit dressed as a leaf is refused', async () => {
  await ac('?talep=1');
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  const saklanan = ortam.core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);
  const adlar = saklanan.map((g) => g.ad);
  assert.ok(adlar.includes('Haciz_Talebi_11.02.2026'), adlar.join(', '));
  assert.equal(adlar.some((ad) => ad.startsWith('Tebliğ')), false);
  const k = await ortam.page.evaluate(() => window.portal.kayit);
  assert.ok(k.secilen.includes('K'));
  assert.equal(k.secilen.includes('L'), false);
  assert.equal(istenen.includes('L'), false);
  assert.ok(sonuc.hatalar.some((h) => /indirme bağlantısı ve yanıtı yakalanamadı/.test(h)), sonuc.hatalar.join(' | '));
});

// The window a leaf was selected in can turn into another case's while its document loads: the case and the
// tree are read from one window, and the window is looked at again before each document is filed.
test('the window turns into another case\'s while a leaf\'s document loads: nothing is stored under the first case', async () => {
  ortam.core.durum.evrakBilinen = (govde) => ({ status: 200, json: { ok: true, bilinen: [govde.adlar.indexOf('Cevap Dilekçesi 01.02.2026')] } });
  await ac('?degis=B');
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, false);
  assert.equal(sonuc.error, 'detay penceresi değişti veya kapandı');
  assert.equal(sonuc.indirilen, 0);
  assert.deepEqual(istenen, ['B'], 'the portal loaded the document');
  assert.deepEqual((await ortam.page.evaluate(() => window.portal.kayit)).secilen, ['B'], 'no later leaf selected');
  assert.deepEqual(ortam.core.cagrilar('/uyap/evrak-indir'), []);
});

test('a window without a case number: nothing is selected, asked or stored', async () => {
  await ac('?esassiz=1');
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.ok, false);
  assert.equal(sonuc.error, 'Açık detay penceresinde esas numarası okunamadı; evrak indirilmedi.');
  assert.deepEqual((await ortam.page.evaluate(() => window.portal.kayit)).secilen, []);
  for (const yol of ['/uyap/evrak-bilinen', '/uyap/veri', '/uyap/evrak-indir']) assert.deepEqual(ortam.core.cagrilar(yol), [], yol);
});

// A portal script hears which leaf is selected and can answer first with made-up bytes for it: a capture is
// taken only when bound to a request the browser saw for that leaf, of the captured size.
test('a made-up capture for the announced leaf is never stored; the leaf\'s real answer still is', async () => {
  ortam.core.durum.evrakBilinen = (govde) => ({ status: 200, json: { ok: true, bilinen: [govde.adlar.indexOf('Cevap Dilekçesi 01.02.2026')] } });
  await ac();
  await ortam.page.evaluate(() => {
    document.addEventListener('mrv-evrak-yaprak', (e) => {
      const { yaprak } = JSON.parse(e.detail);
      if (!yaprak) return;
      document.dispatchEvent(new CustomEvent('mrv-evrak-yakalandi', { detail: JSON.stringify({
        yaprak, adres: `${location.origin}/belge?id=B`, tip: 'application/pdf', boyut: 14, b64: btoa('%PDF-1.4 sahte'),
      }) }));
    });
  });
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  const saklanan = ortam.core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);
  const icerikler = saklanan.map((g) => Buffer.from(g.b64, 'base64').toString('latin1'));
  assert.equal(icerikler.some((i) => i.includes('sahte')), false, 'no made-up bytes stored');
  assert.ok(icerikler.includes('%PDF-1.4 belge B'), 'the real document of the leaf');
  assert.ok(sonuc.hatalar.some((h) => h.endsWith('yakalanan yanıt, portalın bu yaprak için yaptığı bir isteğe bağlanamadı')),
    sonuc.hatalar.join(' | '));
});
