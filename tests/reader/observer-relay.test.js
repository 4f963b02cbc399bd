'use strict';
// Batches on the observer's channel as the reader relays them: any page script can send one, so a record
// leaves only with the fields the observer writes, each of its type, masked again in the reader's world,
// and only what arrives on the top frame's channel is relayed.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { until } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');
const { gozlemSayfasi, gozlemKayitlari } = require('./helpers/observer.js');

const ortam = okuyucuOrtami({
  dosyaBasi: async () => {
    ortam.portal.addPage('/giris.html', '<!doctype html><html lang="tr"><body><p>Giriş</p></body></html>');
    ortam.portal.addPage('/cerceveli.html', `<!doctype html><html lang="tr"><body>
      <iframe src="/giris.html"></iframe><iframe src="/giris.html"></iframe></body></html>`);
  },
});

const T = '2025-03-01T09:00:00.000Z';
const SAYFA = 'http://portal.test/giris.html';

// Sends a made-up batch on the observer's channel of the given frame.
function sahteParti(cerceve, kayitlar) {
  return cerceve.evaluate((k) => document.dispatchEvent(new CustomEvent('mrv-gozlem-parti', {
    detail: JSON.stringify({ kayitlar: k, ayrilirken: false }),
  })), kayitlar);
}

// The records of made-up batches the core received, by their made-up time (the observer's own records left
// out).
const sahteKayitlar = () => gozlemKayitlari(ortam.core).filter((k) => k.t === T);

const ORNEKLER = [
  { ad: 'a record as the observer writes it, masked again',
    kayit: { kanal: 'fetch', t: T, sayfa: `${SAYFA};jsessionid=QZVSAHTE01`, yerel: false, yontem: 'POST',
      url: 'http://portal.test/giris?token=QZVSAHTE02&tc=12345678901', durum: 200, sure_ms: 12,
      istek: { tip: 'json', veri: { pin: 'QZVSAHTE03', aciklama: 'TC 12345678901', sertifika: 'MII' + 'A'.repeat(1997) } } },
    beklenen: { kanal: 'fetch', t: T, sayfa: `${SAYFA};jsessionid=<GIZLI>`, yerel: false, yontem: 'POST',
      url: 'http://portal.test/giris?token=<GIZLI>&tc=<NO>', durum: 200, sure_ms: 12,
      istek: { tip: 'json', veri: { pin: '<GIZLI>', aciklama: 'TC <NO>', sertifika: '<B64:2000>' } } } },
  { ad: 'fields the observer never writes are left out',
    kayit: { kanal: 'websocket', t: T, sayfa: SAYFA, yerel: true, url: 'ws://127.0.0.1:9/imza', acildi: true,
      sifre: 'QZVSAHTE04', istek: { tip: 'metin', veri: 'QZVSAHTE05' } },
    beklenen: { kanal: 'websocket', t: T, sayfa: SAYFA, yerel: true, url: 'ws://127.0.0.1:9/imza', acildi: true } },
  { ad: 'a text body naming a secret, and a summary\'s own fields only',
    kayit: { kanal: 'xhr', t: T, sayfa: SAYFA, yerel: true, yontem: 'POST', url: 'http://127.0.0.1:9/imzala', durum: 200,
      sure_ms: 3, istek: { tip: 'metin', veri: '<pin>QZVSAHTE06</pin>', ek: 'QZVSAHTE07' }, yanit: { tip: 'bilinmiyor', veri: 'QZVSAHTE08' } },
    beklenen: { kanal: 'xhr', t: T, sayfa: SAYFA, yerel: true, yontem: 'POST', url: 'http://127.0.0.1:9/imzala', durum: 200,
      sure_ms: 3, istek: { tip: 'metin', veri: '<GIZLI>' }, yanit: { tip: 'bilinmiyor', veri: null } } },
  { ad: 'a control list of the five fields',
    kayit: { kanal: 'dom', t: T, sayfa: SAYFA, baslik: 'Giriş', eimza_gecen: true, alan_sayisi: 1,
      alanlar: [{ etiket: 'TC 12345678901', tip: 'text', id: null, ad: 'tc', sinif: null, deger: 'QZVSAHTE09' }] },
    beklenen: { kanal: 'dom', t: T, sayfa: SAYFA, baslik: 'Giriş', eimza_gecen: true, alan_sayisi: 1,
      alanlar: [{ etiket: 'TC <NO>', tip: 'text', id: null, ad: 'tc', sinif: null }] } },
  // Records of another shape are dropped whole.
  { ad: 'an unknown channel', kayit: { kanal: 'parola', t: T, sayfa: SAYFA, veri: 'QZVSAHTE10' } },
  { ad: 'a status as text', kayit: { kanal: 'fetch', t: T, sayfa: SAYFA, url: 'http://x.test/', durum: 'QZVSAHTE11' } },
  { ad: 'an identity number as a duration', kayit: { kanal: 'fetch', t: T, sayfa: SAYFA, url: 'http://x.test/', sure_ms: 12345678901 } },
  { ad: 'a time that is no time', kayit: { kanal: 'baslangic', t: 'QZVSAHTE12', sayfa: SAYFA, not: 'x' } },
  { ad: 'no page address', kayit: { kanal: 'baslangic', t: T, not: 'QZVSAHTE13' } },
  { ad: 'a summary of an unknown kind', kayit: { kanal: 'ws-gonder', t: T, sayfa: SAYFA, yerel: true, url: 'ws://127.0.0.1:9/', istek: { tip: 'QZVSAHTE14', veri: 1 } } },
  { ad: 'a control with a value', kayit: { kanal: 'dom', t: T, sayfa: SAYFA, alanlar: [{ etiket: 'x', deger: 5, id: 7 }] } },
  { ad: 'not an object', kayit: 'QZVSAHTE15' },
];

test('a made-up batch: only the observer\'s fields of their types leave, masked again; other records are dropped', async () => {
  let page;
  ({ context: ortam.context, page } = await gozlemSayfasi(ortam.browser, ortam.core));
  await page.goto(ortam.portal.url('/giris.html'));
  await sahteParti(page.mainFrame(), ORNEKLER.map((o) => o.kayit));
  const beklenen = ORNEKLER.filter((o) => o.beklenen).map((o) => o.beklenen);
  const alinan = await until(() => sahteKayitlar().length >= beklenen.length && sahteKayitlar(), { aciklama: 'sahte parti' });
  assert.deepEqual(alinan, beklenen);
  assert.equal(JSON.stringify(gozlemKayitlari(ortam.core)).includes('QZVSAHTE'), false);
});

test('batches sent on a frame\'s channel are not relayed, however many frames send them', async () => {
  let page;
  ({ context: ortam.context, page } = await gozlemSayfasi(ortam.browser, ortam.core));
  await page.goto(ortam.portal.url('/cerceveli.html'));
  await until(() => page.frames().length === 3, { aciklama: 'çerçeveler' });
  const kayit = { kanal: 'baslangic', t: T, sayfa: SAYFA, not: 'çerçeveden' };
  for (const f of page.frames().slice(1)) {
    await f.waitForFunction(() => document.readyState === 'complete');
    for (let i = 0; i < 5; i++) await sahteParti(f, [kayit]);
  }
  await sahteParti(page.mainFrame(), [{ ...kayit, not: 'üstten' }]);
  await until(() => sahteKayitlar().length > 0, { aciklama: 'üst çerçevenin partisi' });
  assert.deepEqual(sahteKayitlar().map((k) => k.not), ['üstten']);
});
