'use strict';
// The shell started with MRV_GOZLEM=1: the UYAP window gets the login protocol observer in the page's world,
// its batches reach the core through the reader's world, and they hold no call to the core and no secret.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

async function uyapPenceresi(shell) {
  await shell.waitFor(async () => {
    try {
      return (await core('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
  await core('/_sim/uyap/ac', { method: 'POST' });
  const token = (await core('/health')).uyap.token;
  const w = await shell.waitFor(async () => shell.window('uyap'), 'the watcher to open the UYAP window');
  await shell.pageReady('uyap', w.uri);
  await shell.waitFor(async () => {
    const r = await shell.evaluate('uyap', "return !!document.getElementById('mrv-uyap-btn')");
    return r.ok && r.value;
  }, 'the reader\'s toolbar');
  return token;
}

const partiler = async () => (await core('/_sim/kayit?yol=/uyap/gozlem/kayit&yontem=POST')).istekler;

test('with MRV_GOZLEM=1 the observer\'s records and the reader\'s rows reach the core, and no call to the core is recorded', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html', env: { MRV_GOZLEM: '1' } });
  t.after(() => shell.stop());
  const token = await uyapPenceresi(shell);

  const probe = await shell.evaluate('uyap', `return {
    gozlem: window.__mrvGozlem === true, konsol: typeof window.MvGozlem, cfg: typeof window.__MRV_UYAP_CFG__,
  };`);
  assert.ok(probe.ok, probe.error);
  assert.deepEqual(probe.value, { gozlem: true, konsol: 'object', cfg: 'undefined' });

  await core('/_sim/uyap/komut', { method: 'POST', body: JSON.stringify({ sync: ['dosyalar'] }) });
  const rows = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/veri&yontem=POST');
    return r.istekler.length > 0 && r.istekler;
  }, 'the reader\'s rows to reach the core');
  assert.ok(rows[0].govde.includes('2024/1187'));
  assert.equal(rows[0].basliklar['x-mrv-uyap'], token);
  await shell.waitFor(async () => (await core('/_sim/kayit?yol=/uyap/is-sonuc&yontem=POST')).istekler.length > 0, 'the job report');

  // The page's own request, then the console call that hurries the 4-second tick.
  await shell.evaluate('uyap', "await fetch('/?gozlem-denemesi=1').catch(() => {}); return true");
  await shell.evaluate('uyap', 'window.MvGozlem.bosalt(); return true');
  const kayitlar = await shell.waitFor(async () => {
    const hepsi = (await partiler()).flatMap((p) => (p.json && p.json.kayitlar) || []);
    return hepsi.some((k) => k.kanal === 'fetch' && String(k.url).includes('gozlem-denemesi')) && hepsi;
  }, 'the observer\'s record of the page\'s own request');
  const gonderim = await partiler();
  assert.ok(gonderim.every((p) => p.basliklar['x-mrv-uyap'] === token && p.durum === 200));
  const kanallar = new Set(kayitlar.map((k) => k.kanal));
  for (const kanal of ['baslangic', 'dom', 'fetch']) assert.ok(kanallar.has(kanal), kanal);
  // The reader's calls to the core run in its own world: the observer never sees them, and no record
  // names the core.
  assert.deepEqual(kayitlar.filter((k) => /127\.0\.0\.1:8791|localhost:8791/.test(String(k.url))), []);
  assert.equal(JSON.stringify(kayitlar).includes('2024/1187'), false, 'no row the reader sent');
  assert.equal(JSON.stringify(kayitlar).includes(token), false);
});
