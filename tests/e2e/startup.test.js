'use strict';
// The ways a start can end early. A second start finds the lock taken and ends with its line before any
// library of the desktop (or libcurl) is mapped. A start without a desktop must not run on without windows
// (it would launch a core and tell it that a window is open that nobody sees): it ends with status 101 and
// one line saying why. The in-memory backend runs only when LUNVAR_BACKEND=fake asks for it.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { skipReason, shellPath, sidecarCore, portFree, waitFor, exited, stopChild } = require('./harness');

const SKIP = skipReason() || false;
const CORE_PORT = 8791;
const LOCK_PORT = 8891;
// How long a start may take to give up; a shell that runs on instead is ended and the test fails.
const END_LIMIT_MS = 20000;

// The shell with a fresh home and no display of any kind.
function startWithoutDisplay(extraEnv, t) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-nodesk-'));
  t.after(() => fs.rmSync(home, { recursive: true, force: true }));
  const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, NO_AT_BRIDGE: '1', ...extraEnv };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'LUNVAR_TEST_SOCKET']) delete env[name];
  if (!extraEnv.LUNVAR_BACKEND) delete env.LUNVAR_BACKEND;
  const child = spawn(shellPath(), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  t.after(() => stopChild(child));
  return { child, home, stderr: () => err };
}

test('without a display the start fails with status 101, one clear line and no core', { skip: SKIP }, async (t) => {
  const shell = startWithoutDisplay({}, t);
  const giveUp = setTimeout(() => shell.child.kill('SIGKILL'), END_LIMIT_MS);
  const end = await exited(shell.child);
  clearTimeout(giveUp);
  assert.deepEqual(end, { code: 101, signal: null }, `the shell ran on without a desktop:\n${shell.stderr()}`);
  const lines = shell.stderr().trim().split('\n');
  assert.equal(lines.length, 1, shell.stderr());
  assert.match(lines[0], /^\[lunvar\] Morvena Lunvar başlatılamadı: masaüstü açılamadı .*LUNVAR_BACKEND=fake$/);
  assert.ok(await portFree(CORE_PORT), 'no core was launched');
});

test('LUNVAR_BACKEND=fake chooses the in-memory backend: the shell runs its core and TERM stops both',
  { skip: SKIP || (!sidecarCore() && 'no stand-in core beside the shell') }, async (t) => {
    const shell = startWithoutDisplay({ LUNVAR_BACKEND: 'fake' }, t);
    const corePid = await waitFor(async () => {
      if (shell.child.exitCode !== null) throw new Error(`the shell ended:\n${shell.stderr()}`);
      try {
        const h = await (await fetch(`http://127.0.0.1:${CORE_PORT}/health`)).json();
        return h.sim && h.sim.pid;
      } catch (e) {
        return false;
      }
    }, 'the core of the shell on the in-memory backend');
    assert.match(shell.stderr(), /LUNVAR_BACKEND=fake: pencereler ve tepsi bellekte tutuluyor/);
    assert.deepEqual(await stopChild(shell.child), { code: 0, signal: null });
    assert.ok(!fs.existsSync(`/proc/${corePid}`) || /\) Z /.test(fs.readFileSync(`/proc/${corePid}/stat`, 'utf8')),
      'the core is gone with the shell');
  });

test('a second start prints its line and exits 0 without mapping the desktop, libcurl or ICU', { skip: SKIP }, async (t) => {
  // Any listener on the lock port is a running shell to a new start.
  const holder = net.createServer();
  await new Promise((resolve, reject) => holder.once('error', reject).listen(LOCK_PORT, '127.0.0.1', resolve));
  t.after(() => holder.close());
  const shell = startWithoutDisplay({ LD_DEBUG: 'files', MRV_PROFIL: 'ikinci' }, t);
  const end = await exited(shell.child);
  assert.deepEqual(end, { code: 0, signal: null }, shell.stderr());
  const lines = shell.stderr().split('\n');
  assert.ok(lines.includes("[lunvar] 'ikinci' profili zaten açık (port 8791) — ikinci örnek açılmadı."), shell.stderr());
  const mapped = lines.map((l) => l.match(/file=(\S+) \[\d+\];\s+needed by/)).filter(Boolean).map((m) => m[1]);
  assert.ok(mapped.length > 0, 'the loader reported what it mapped');
  for (const lib of mapped) assert.doesNotMatch(lib, /gtk|gdk|webkit|curl|icu|ayatana|sodium|brotli/, `mapped ${lib}`);
});
