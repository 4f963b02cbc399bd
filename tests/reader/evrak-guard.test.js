'use strict';
// Document download against a portal that lies or stalls: names that would leave the vault folder, error
// bodies served as documents, a header-echo row, a document that never comes, a stop while it is awaited,
// and two documents of one name. Page time is the browser's fake clock.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, komutla, until } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const PDF = (metin) => Buffer.from('%PDF-1.4 ' + metin);
const BELGELER = {
  pdf: { tip: 'application/pdf', govde: PDF('a') },
  ikili: { tip: 'application/octet-stream', govde: PDF('ikili') },
  imzali: { tip: 'text/plain', govde: PDF('imza tipten önce') },
  json: { tip: 'application/json', govde: Buffer.from('{"message":"Evrak bulunamadı","kod":17}') },
  metin: { tip: 'text/plain; charset=utf-8', govde: Buffer.from('Bu evraka erişim yetkiniz yok.') },
  jsonIkili: { tip: 'application/octet-stream', govde: Buffer.from('{"hata":"oturum yok"}') },
};

let istenen;
const ortam = okuyucuOrtami({
  mod: 'cekim',
  dosyaBasi: async () => {
    ortam.portal.addHandler('/belge', (req, res) => {
      const id = new URL(req.url, 'http://x').searchParams.get('id');
      istenen.push(id);
      if (id === 'asili') return; // never answers
      const b = BELGELER[id];
      res.writeHead(200, { 'Content-Type': b.tip, 'Content-Length': b.govde.length });
      res.end(b.govde);
    });
  },
  testBasi: async () => { istenen = []; },
});

function sayfa(satirlar) {
  return '<!doctype html><html lang="tr"><head><meta charset="utf-8"></head><body>' +
    '<div class="modal show" role="dialog" style="display:block"><h4 class="modal-title">ANKARA 2. İŞ MAHKEMESİ — 2024/903</h4>' +
    '<ul class="nav-tabs"><li><a href="#evrak" data-toggle="tab">Evraklar</a></li></ul>' +
    '<div class="tab-pane" id="evrak"><table><thead><tr><th>Evrak Türü</th><th>Evrak Tarihi</th><th>İşlem</th></tr></thead><tbody>' +
    satirlar.join('') + '</tbody></table></div></div></body></html>';
}
const satir = (tur, tarih, id, ad) => `<tr><td>${tur}</td><td>${tarih}</td><td><a href="/belge?id=${id}"` +
  (ad === undefined ? '' : ` download="${ad}"`) + '>indir</a></td></tr>';

async function ac(yol, html) {
  ortam.portal.addPage(yol, html);
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url(yol));
  await ortam.page.waitForSelector('#mrv-uyap-btn');
}

async function raporuBekle(tur, adim = 1000) {
  for (let i = 0; i < 600; i++) {
    if (ortam.core.isSonuclari(tur).length) return ortam.core.isSonuclari(tur)[0].govde.sonuc;
    await ortam.page.evaluate(() => 0);
    await ortam.page.clock.runFor(adim);
    await new Promise((r) => setImmediate(r));
  }
  throw new Error(`${tur} raporu gelmedi`);
}

const saklanan = () => ortam.core.cagrilar('/uyap/evrak-indir', 'POST').map((k) => k.govde);

test('document names: plain file names on every path, unique within a run, never empty', async () => {
  const uzun = 'ç'.repeat(10000) + '.pdf';
  const adlar = ['../../x.exe', 'CON', 'con.txt', uzun, 'a\u0001b\\c/ d.pdf', '...', 'dilekce.pdf', 'DILEKCE.pdf'];
  await ac('/adlar.html', sayfa(adlar.map((ad, i) => satir('Dilekçe', `0${i + 1}.02.2024`, 'pdf', ad))));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.indirilen, adlar.length, JSON.stringify(sonuc.hatalar));
  const ciktilar = saklanan().map((g) => g.ad);
  assert.deepEqual(ciktilar.map((a) => (a.length > 40 ? `${a.slice(0, 3)}…${a.slice(-6)}:${a.length}` : a)), [
    'x.exe', '_CON', '_con.txt', 'ççç…çç.pdf:120', 'd.pdf', 'evrak', 'dilekce.pdf', 'DILEKCE-2.pdf',
  ]);
  // eslint-disable-next-line no-control-regex -- the names must hold no control character
  for (const ad of ciktilar) assert.doesNotMatch(ad, /[\\/\u0000-\u001f]|^\./, ad);
});

test('only documents are stored: error bodies refused with the portal\'s words, bytes of a document taken', async () => {
  const ornekler = ['pdf', 'ikili', 'imzali', 'json', 'metin', 'jsonIkili'];
  await ac('/tipler.html', sayfa(ornekler.map((id, i) => satir(id, `0${i + 1}.03.2024`, id))));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  assert.deepEqual(saklanan().map((g) => g.kunye.evrakTuru), ['pdf', 'ikili', 'imzali']);
  assert.deepEqual(sonuc.hatalar, [
    'satır 4: portal dosya yerine hata döndü: Evrak bulunamadı',
    'satır 5: portal dosya yerine hata döndü: Bu evraka erişim yetkiniz yok.',
    'satır 6: portal dosya yerine hata döndü: oturum yok',
  ]);
});

test('a header-echo row shifts no document\'s name or details', async () => {
  const yanki = '<tr><td>Evrak Türü</td><td>Evrak Tarihi</td><td>İşlem</td></tr>';
  await ac('/yanki.html', sayfa([yanki, satir('Dilekçe', '01.02.2024', 'pdf'), satir('Karar', '02.02.2024', 'ikili')]));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  const sonuc = await raporuBekle('evrak');
  assert.equal(sonuc.indirilen, 2, JSON.stringify(sonuc.hatalar));
  assert.deepEqual(saklanan().map((g) => [g.ad, g.kunye.evrakTuru, g.kunye.tarih]), [
    ['Dilekçe-01.02.2024', 'Dilekçe', '01.02.2024'], ['Karar-02.02.2024', 'Karar', '02.02.2024'],
  ]);
});

test('a document that never comes ends at its time limit and the next one is fetched; a stop ends the wait at once', async () => {
  await ac('/asili.html', sayfa([satir('Asılı', '01.02.2024', 'asili'), satir('Dilekçe', '02.02.2024', 'pdf')]));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  await until(() => istenen.includes('asili'), { aciklama: 'asılı istek' });
  await ortam.page.clock.runFor(59000);
  assert.equal(ortam.core.isSonuclari('evrak').length, 0, 'still within the limit');
  const sonuc = await raporuBekle('evrak', 2000);
  assert.deepEqual(sonuc.hatalar, ['satır 1: portal 60 sn içinde dosyayı vermedi']);
  assert.equal(sonuc.indirilen, 1);
  await ortam.context.close();

  ortam.core.sifirla();
  istenen = [];
  await ac('/asili2.html', sayfa([satir('Asılı', '01.02.2024', 'asili'), satir('Dilekçe', '02.02.2024', 'pdf')]));
  await komutla(ortam.page, ortam.core, { evrak_indir: { sinir: 20 } });
  await until(() => istenen.includes('asili'), { aciklama: 'asılı istek' });
  await komutla(ortam.page, ortam.core, { dur: true });
  const durdu = await raporuBekle('evrak', 200);
  assert.equal(durdu.durduruldu, true);
  assert.deepEqual(durdu.hatalar, ['satır 1: durduruldu']);
  assert.deepEqual(istenen, ['asili'], 'nothing fetched after the stop');
});
