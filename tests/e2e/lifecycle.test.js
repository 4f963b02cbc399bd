'use strict';
// Exit and restart of the real shell: the exit-requested handler (which stops the cores) runs first, the
// process ends with the requested status, a polite SIGTERM is an exit request, and a restart runs the
// same program again with a fresh, hidden main window.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { startDesktop, startShell, sidecarCore, skipReason } = require('./harness');

const SKIP = skipReason() || false;
const CORE = 'http://127.0.0.1:8791';

let desktop;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
});
test.after(async () => {
  if (SKIP) return;
  await desktop.stop();
});

// The process id of the core the shell started (the stand-in reports it), or null without one.
async function corePid(shell) {
  if (!sidecarCore()) return null;
  return shell.waitFor(async () => {
    try {
      const h = await (await fetch(`${CORE}/health`)).json();
      return h.sim && h.sim.pid;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
}

const alive = (pid) => fs.existsSync(`/proc/${pid}`) && !/\) Z /.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));

test('an exit request ends the shell with its status after the cores are stopped', { skip: SKIP }, async () => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  const core = await corePid(shell);
  assert.ok((await shell.request('exit', { code: 3 })).ok);
  assert.deepEqual(await shell.ended, { code: 3, signal: null });
  if (core) assert.ok(!alive(core), 'the core the shell started is gone');
  await shell.stop();
});

test('SIGTERM is an exit request: status 0 and no core left behind', { skip: SKIP }, async () => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  const core = await corePid(shell);
  assert.deepEqual(await shell.stop(), { code: 0, signal: null });
  if (core) assert.ok(!alive(core), 'the core the shell started is gone');
});

test('a restart runs the program again with a fresh hidden main window and a new core', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  await shell.pageReady('main');
  await shell.evaluate('main', "window.sayfaDurumu.isaret = 'eski'; return true");
  const oldCore = await corePid(shell);

  assert.deepEqual(await shell.request('restart'), { ok: true, accepted: true });
  await shell.reconnect();
  assert.equal(shell.child.exitCode, null, 'the same process goes on');
  const history = await shell.waitFor(async () => {
    const h = await shell.history();
    return h.some((e) => e.what === 'created') && h;
  }, 'the new main window');
  assert.equal(history[0].what, 'hook-started');
  const created = history.find((e) => e.what === 'created' && e.label === 'main');
  assert.equal(created.visible, false);
  await shell.pageReady('main');
  assert.equal((await shell.evaluate('main', 'return window.sayfaDurumu.isaret')).value, null, 'a fresh page');
  if (oldCore) {
    assert.ok(!alive(oldCore), 'the old core was stopped before the restart');
    const newCore = await corePid(shell);
    assert.notEqual(newCore, oldCore);
  }
});
