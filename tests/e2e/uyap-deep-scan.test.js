'use strict';
// A deep scan in the shell's UYAP window: the stand-in core opens the window on its demo case query (cases
// over several pages, each opening a detail window with tabs) and queues a `derin` command; the reader
// raises the page size, opens the cases asked for, reads their tabs, closes each window and reports. The
// rows and the report reach the core with the window token.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

// One case from each page of ten the list starts with: the last two are only reached once the page size
// has been raised. The demo list holds 23 cases.
const ISTENEN = ['2024/1187', '2025/357', '2025/420'];
const LISTE_TOPLAMI = 23;
const SCAN_LIMIT_MS = 180000;

function post(yol, govde) {
  return core(yol, { method: 'POST', body: govde === undefined ? '' : JSON.stringify(govde) });
}

test('a deep scan queued by the core reads each asked case\'s tabs in the shell\'s UYAP window', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  const saglik = await shell.waitFor(async () => {
    try {
      const h = await core('/health');
      return h.pair_token && h;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
  assert.ok(saglik.uyap && saglik.uyap.url, 'the stand-in core serves its demo portal');
  const adres = new URL('/dosya-sorgulama.html', saglik.uyap.url).href;

  await post('/_sim/uyap/ac', { url: adres });
  const token = (await core('/health')).uyap.token;
  assert.ok(token, 'the core handed out a window token');
  const w = await shell.waitFor(async () => shell.window('uyap'), 'the watcher to open the UYAP window');
  await shell.pageReady('uyap', w.uri);
  await shell.waitFor(async () => {
    const r = await shell.evaluate('uyap', "return !!document.getElementById('mrv-uyap-btn') && " +
      "document.querySelectorAll('#dosyalar .dx-data-row').length");
    return r.ok && r.value === 10;
  }, 'the reader\'s toolbar over the first page of the case list');

  await post('/_sim/kayit/temizle');
  await post('/_sim/uyap/komut', { derin: { esaslar: ISTENEN, turler: ['taraflar', 'hesap'], bekleme: 600 } });
  const rapor = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/is-sonuc&yontem=POST');
    return r.istekler.find((i) => i.json && i.json.tur === 'derin');
  }, 'the deep scan\'s report', SCAN_LIMIT_MS);
  const sonuc = rapor.json.sonuc;
  assert.equal(rapor.basliklar['x-mrv-uyap'], token);
  assert.equal(sonuc.ok, true, sonuc.error);
  assert.deepEqual(sonuc.hatalar, []);
  assert.deepEqual(sonuc.bulunamayan, []);
  assert.equal(sonuc.durduruldu, false);
  assert.equal(sonuc.dosya, ISTENEN.length);
  assert.deepEqual({ taraflar: sonuc.toplam.taraflar, hesap: sonuc.toplam.hesap }, { taraflar: 6, hesap: 3 });
  assert.deepEqual([sonuc.sayfalama.toplam, sonuc.sayfalama.okunan, sonuc.sayfalama.tam],
    [LISTE_TOPLAMI, LISTE_TOPLAMI, true], 'the whole list was shown before the scan');

  // Each case's parties and account, from its own window's tabs, filed under its own number and court.
  const veri = (await core('/_sim/kayit?yol=/uyap/veri&yontem=POST')).istekler;
  for (const i of veri) assert.equal(i.basliklar['x-mrv-uyap'], token);
  const satirlar = (tur) => veri.filter((i) => i.json && i.json.kind === tur).flatMap((i) => i.json.items);
  const taraflar = satirlar('taraflar');
  const hesap = satirlar('hesap');
  for (const esas of ISTENEN) {
    const ait = taraflar.filter((s) => s.esasNo === esas);
    assert.deepEqual(ait.map((s) => s.sifat), ['Davacı', 'Davalı'], `the parties of ${esas}`);
    assert.match(ait[0].birim, /Mahkemesi|Dairesi/, `the court of ${esas}`);
    assert.equal(hesap.filter((s) => s.esasNo === esas).length, 1, `the account of ${esas}`);
  }
  assert.equal(taraflar.length, 6, 'no case was read twice');

  // Every window the scan opened was closed again.
  const acik = await shell.evaluate('uyap',
    "return document.querySelectorAll('.dx-popup-normal:not(.dx-state-invisible)').length");
  assert.ok(acik.ok, acik.error);
  assert.equal(acik.value, 0);
  const grab = await shell.snapshot('uyap', artifact('uyap-deep-scan.png'));
  assert.ok(grab.ok, grab.error);
});
