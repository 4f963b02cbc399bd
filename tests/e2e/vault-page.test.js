'use strict';
// The vault page inside the real shell window: it takes its core's address from agent_taban, polls the core
// beside the shell, draws the unlock screen for a vault that exists but is locked, and reveals the hidden
// window through hazir.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

test('the page finds its core through agent_taban, shows the unlock screen and reveals the window', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop);
  t.after(() => shell.stop());

  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the main window to appear');
  // The page's calls are awaited, not read the moment the window shows.
  const history = await shell.waitFor(async () => {
    const h = (await shell.history()).filter((e) => e.label === 'main' || e.window === 'main');
    return h.some((e) => e.what === 'command' && e.name === 'hazir') && h;
  }, 'the page to call hazir');
  const commands = history.filter((e) => e.what === 'command').map((e) => e.name);
  assert.ok(commands.includes('agent_taban'), `the page asked for its core: ${commands}`);
  const taban = commands.indexOf('agent_taban');
  const hazir = commands.indexOf('hazir');
  // Whether hazir or the safety net showed the window first depends on how busy the machine is (hazir's own
  // effect is checked in window.test.js).
  assert.ok(hazir > taban, 'hazir comes after the core address');

  // The core beside the shell: a vault that exists and is locked.
  const health = await core('/health');
  assert.equal(health.configured, true);
  assert.equal(health.unlocked, false);
  await shell.waitFor(async () => {
    const r = await shell.evaluate('main', 'return goster._son');
    return r.ok && r.value === 'unlock';
  }, 'the unlock screen');
  // The screen the page chose is the one drawn, and only that one.
  const drawn = await shell.evaluate('main', "return ['setup', 'unlock', 'opened', 'passiveWarn'].filter((id) => document.getElementById(id).style.display === 'block')");
  assert.ok(drawn.ok, drawn.error);
  assert.deepEqual(drawn.value, ['unlock']);

  // The page's own health requests reached the core from the app origin, with the pair token echoed after.
  const seen = await core('/_sim/kayit?yol=/health');
  const fromPage = seen.istekler.filter((r) => r.basliklar.origin === 'lunvar://localhost');
  assert.ok(fromPage.length > 0, 'the page polls the core it was given');
  await shell.pageReady('main');
  const snap = await shell.snapshot('main', artifact('vault-unlock.png'));
  assert.ok(snap.ok, snap.error);
});
