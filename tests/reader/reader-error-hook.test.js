'use strict';
// The error hook and the portal's own errors: the page-world part of the top frame hands the portal's
// uncaught errors and unhandled rejections to the reader, which reports them like its own; events a script
// dispatched are no errors; a page that raises real errors in a loop gets a bounded number of reports.
// Page time is the browser's fake clock, stopped: only the test moves it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readerPage, until } = require('./helpers/reader.js');
const { okuyucuOrtami } = require('./helpers/suite.js');

const ortam = okuyucuOrtami({
  dosyaBasi: async () => {
    ortam.portal.addPage('/bos.html', '<!doctype html><html lang="tr"><body><p>Portal</p></body></html>');
    ortam.portal.addPage('/cerceveli.html', `<!doctype html><html lang="tr"><body>
      <iframe id="alt" src="/bos.html"></iframe></body></html>`);
  },
});

async function ac(yol) {
  ({ context: ortam.context, page: ortam.page } = await readerPage(ortam.browser, ortam.core, { clock: 'durur' }));
  await ortam.page.goto(ortam.portal.url(yol));
  await ortam.page.waitForSelector('#mrv-uyap-btn', { state: 'attached' });
}

const kancalar = () => ortam.core.isSonuclari('kanca').map((k) => k.govde.sonuc);
const metinler = () => kancalar().map((s) => s.error);

// Runs `kod` as a script of the page, in the portal's own world of the frame `cerceve`.
function portalBetigi(cerceve, kod) {
  return cerceve.evaluate((k) => {
    const s = document.createElement('script');
    s.textContent = k;
    document.body.appendChild(s);
  }, kod);
}

test('the portal\'s uncaught errors and unhandled rejections are reported with their texts and stacks, cut to 500 and 2000 characters', async () => {
  await ac('/bos.html');
  const sayfa = ortam.page.mainFrame();
  await portalBetigi(sayfa, 'function portalIsi() { throw new TypeError("tablo yok"); } portalIsi();');
  await until(() => kancalar().length === 1, { aciklama: 'yakalanmamış hata' });
  await portalBetigi(sayfa, 'Promise.reject(new RangeError("söz bozuldu"));');
  await until(() => kancalar().length === 2, { aciklama: 'reddedilen söz' });
  await portalBetigi(sayfa, 'Promise.reject("yalın metin");');
  await until(() => kancalar().length === 3, { aciklama: 'nesne olmayan neden' });
  await portalBetigi(sayfa, `throw new Error(${JSON.stringify('u'.repeat(3000))});`);
  await until(() => kancalar().length === 4, { aciklama: 'uzun hata' });

  const [hata, red, yalin, uzun] = kancalar();
  assert.deepEqual({ ...hata, yigin: undefined }, {
    ok: false, error: '[onerror] tablo yok', hatalar: ['[onerror] tablo yok'], yigin: undefined,
  });
  assert.match(hata.yigin, /^TypeError: tablo yok\n\s+at portalIsi/);
  assert.deepEqual(red.hatalar, ['[unhandledrejection] söz bozuldu']);
  assert.match(red.yigin, /^RangeError: söz bozuldu/);
  assert.deepEqual([yalin.error, yalin.yigin], ['[unhandledrejection] yalın metin', 'bilinmeyen']);
  assert.equal(uzun.error, `[onerror] ${'u'.repeat(500)}`);
  assert.equal(uzun.yigin, `Error: ${'u'.repeat(1993)}`);
  assert.ok(ortam.core.isSonuclari('kanca').every((k) => k.jetonDogru));
});

test('error events a script dispatched are not reported, in either world; a frame\'s portal errors and messages are not the top frame\'s', async () => {
  await ac('/cerceveli.html');
  const alt = await until(() => ortam.page.frames().find((f) => f.url().endsWith('/bos.html')), { aciklama: 'alt çerçeve' });
  await ortam.page.evaluate(() => {
    for (let i = 0; i < 30; i++) {
      window.dispatchEvent(new ErrorEvent('error', { message: `sahte ${i}`, error: new Error(`sahte ${i}`) }));
      window.dispatchEvent(new PromiseRejectionEvent('unhandledrejection', {
        promise: Promise.resolve(), reason: new Error(`sahte söz ${i}`),
      }));
    }
  });
  // A message on the frame's channel and a real error of the frame's own portal script.
  await alt.evaluate(() => document.dispatchEvent(new CustomEvent('mrv-sayfa-hatasi', {
    detail: JSON.stringify({ kaynak: 'onerror', metin: 'çerçeveden sahte', yigin: '' }),
  })));
  await portalBetigi(alt, 'throw new Error("çerçevenin hatası");');
  // A real error of the top frame, reported after all of the above had their chance.
  await portalBetigi(ortam.page.mainFrame(), 'throw new Error("gerçek hata");');
  await until(() => kancalar().length >= 1, { aciklama: 'gerçek hata' });
  await ortam.page.clock.runFor(10);
  assert.deepEqual(metinler(), ['[onerror] gerçek hata']);
});

test('the top frame\'s channel is outside input: only the two sources, texts cut again, other fields ignored', async () => {
  await ac('/bos.html');
  const gonder = (veri) => ortam.page.evaluate((v) => document.dispatchEvent(new CustomEvent('mrv-sayfa-hatasi', {
    detail: JSON.stringify(v),
  })), veri);
  await gonder({ kaynak: 'baska', metin: 'kaynak yanlış' });
  await gonder({ kaynak: 'onerror', metin: 'v'.repeat(5000), yigin: { sahte: true }, ok: true });
  await gonder({ kaynak: 'unhandledrejection', metin: 'x'.repeat(20000) }); // too long a message: not read
  await gonder({ kaynak: 'unhandledrejection', metin: 42, yigin: 'y'.repeat(3000) });
  await until(() => kancalar().length === 2, { aciklama: 'iki bildirim' });
  await ortam.page.clock.runFor(10);
  // Sent side by side, they may reach the core in either order.
  assert.deepEqual(kancalar().sort((a, b) => a.error.localeCompare(b.error)), [
    { ok: false, error: `[onerror] ${'v'.repeat(500)}`, hatalar: [`[onerror] ${'v'.repeat(500)}`], yigin: 'bilinmeyen' },
    { ok: false, error: '[unhandledrejection] bilinmeyen', hatalar: ['[unhandledrejection] bilinmeyen'], yigin: 'y'.repeat(2000) },
  ]);
});

test('real errors in a loop: at most 10 reports a minute, then one that says so, and reports again in the next minute', async () => {
  await ac('/bos.html');
  // Each script element throws once: a real error each, with a text of its own.
  const dongu = (bas, adet) => ortam.page.evaluate(([b, a]) => {
    for (let i = b; i < b + a; i++) {
      const s = document.createElement('script');
      s.textContent = `throw new Error('döngü ${i}');`;
      document.body.appendChild(s);
    }
  }, [bas, adet]);
  await dongu(0, 25);
  await ortam.page.clock.runFor(10);
  await until(() => kancalar().length === 11, { aciklama: 'sınıra kadar' });
  await ortam.page.clock.runFor(30000);
  await dongu(25, 5);
  await ortam.page.clock.runFor(10);
  await portalBetigi(ortam.page.mainFrame(), 'throw new Error("dakikanın sonu");');
  await ortam.page.clock.runFor(30000);
  await portalBetigi(ortam.page.mainFrame(), 'throw new Error("yeni dakika");');
  await until(() => kancalar().length === 12, { aciklama: 'yeni dakikada' });
  await ortam.page.clock.runFor(10);
  // The reports of one burst travel side by side: the core may get them in any order.
  const beklenen = Array.from({ length: 10 }, (_, i) => `[onerror] döngü ${i}`);
  beklenen.push('[kanca] dakikada en çok 10 hata bildirilir; bu dakikanın kalan hataları bildirilmedi');
  assert.deepEqual(metinler().slice(0, 11).sort(), beklenen.sort());
  assert.equal(metinler()[11], '[onerror] yeni dakika');
});
