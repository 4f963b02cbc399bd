'use strict';
// The shell started with MRV_GOZLEM=1: the UYAP window gets the login protocol observer ahead of the
// reader, the observer's batches and the reader's rows both reach the core, and nothing secret is in them.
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

test('with MRV_GOZLEM=1 the observer\'s records and the reader\'s rows both reach the core', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html', env: { MRV_GOZLEM: '1' } });
  t.after(() => shell.stop());
  const token = await uyapPenceresi(shell);

  const probe = await shell.evaluate('uyap', `return {
    gozlem: window.__mrvGozlem === true, konsol: typeof window.MvGozlem, cfg: typeof window.__MRV_UYAP_CFG__,
  };`);
  assert.ok(probe.ok, probe.error);
  assert.deepEqual(probe.value, { gozlem: true, konsol: 'object', cfg: 'undefined' });

  const click = await shell.evaluate('uyap', "document.getElementById('mrv-uyap-btn').click(); return true");
  assert.ok(click.ok, click.error);
  const rows = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/veri&yontem=POST');
    return r.istekler.length > 0 && r.istekler;
  }, 'the reader\'s rows to reach the core');
  assert.ok(rows[0].govde.includes('2024/1187'));
  assert.equal(rows[0].basliklar['x-mrv-uyap'], token);

  // The 4-second tick sends the rest; the console call only hurries it.
  await shell.evaluate('uyap', 'window.MvGozlem.bosalt(); return true');
  const kayitlar = await shell.waitFor(async () => {
    const hepsi = (await partiler()).flatMap((p) => (p.json && p.json.kayitlar) || []);
    return hepsi.some((k) => k.kanal === 'fetch' && /\/uyap\/veri$/.test(k.url)) && hepsi;
  }, 'the observer\'s record of the reader\'s send');
  const gonderim = await partiler();
  assert.ok(gonderim.every((p) => p.basliklar['x-mrv-uyap'] === token && p.durum === 200));
  const kanallar = new Set(kayitlar.map((k) => k.kanal));
  for (const kanal of ['baslangic', 'dom', 'fetch']) assert.ok(kanallar.has(kanal), kanal);
  const veri = kayitlar.find((k) => k.kanal === 'fetch' && /\/uyap\/veri$/.test(k.url));
  assert.equal(veri.yerel, true);
  assert.equal(veri.istek.tip, 'json');
  assert.deepEqual(veri.yanit.veri, { ok: true, read: 5, saved: 5, kabul: 5 });
  // The window token travels in the header only, never inside a record.
  assert.equal(JSON.stringify(kayitlar).includes(token), false);
});
