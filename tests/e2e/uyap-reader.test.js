'use strict';
// The whole UYAP loop on one machine: the stand-in core asks for the UYAP window, the shell opens it on the
// core's offline demo portal with the reader injected, the toolbar's button syncs, and the portal's rows reach
// the core with the window token.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

test('the reader in the shell\'s UYAP window sends the demo portal\'s rows to the core', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await shell.waitFor(async () => {
    try {
      return (await core('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');

  await core('/_sim/uyap/ac', { method: 'POST' });
  const token = (await core('/health')).uyap.token;
  assert.ok(token, 'the core handed out a window token');
  const w = await shell.waitFor(async () => shell.window('uyap'), 'the watcher to open the UYAP window');
  assert.equal(w.title, 'UYAP — Morvena Lunvar');
  await shell.pageReady('uyap', w.uri);

  // The reader hid its configuration from the page and put up its toolbar.
  const probe = await shell.waitFor(async () => {
    const r = await shell.evaluate('uyap', `return {
      cfg: typeof window.__MRV_UYAP_CFG__,
      dugme: !!document.getElementById('mrv-uyap-btn'),
    };`);
    return r.ok && r.value.dugme && r.value;
  }, 'the reader\'s toolbar');
  assert.deepEqual(probe, { cfg: 'undefined', dugme: true });

  await core('/_sim/kayit/temizle', { method: 'POST' });
  const click = await shell.evaluate('uyap', "document.getElementById('mrv-uyap-btn').click(); return true");
  assert.ok(click.ok, click.error);
  const sent = await shell.waitFor(async () => {
    const r = await core('/_sim/kayit?yol=/uyap/veri&yontem=POST');
    return r.istekler.length > 0 && r.istekler;
  }, 'the rows to reach the core');
  assert.equal(sent[0].basliklar['x-mrv-uyap'], token);
  for (const dosya of ['2024/1187', '2023/4521', '2024/88', '2022/903', '2024/2210']) {
    assert.ok(sent.some((r) => r.govde.includes(dosya)), `row ${dosya} reached the core`);
  }
  await shell.waitFor(async () => (await core('/_sim/kayit?yol=/uyap/is-sonuc&yontem=POST')).istekler.length > 0, 'the job report');
  const grab = await shell.snapshot('uyap', artifact('uyap-window-synced.png'));
  assert.ok(grab.ok, grab.error);
});
