'use strict';
// The shipping shell (a build without the test hook) for the memory figures alone. Such a shell cannot be
// asked when it drew its first frame, so it is measured once its main window is on the screen (the shell
// shows it when the page says it is ready) and has settled as long as the test build's shell does.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const harness = require('../../tests/e2e/harness');

// A visible X window of process `pid` (GTK names its windows' process), or null.
function visibleWindow(pid, env) {
  try {
    const out = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    return out.toString().trim() || null;
  } catch (e) {
    return null;  // xdotool exits 1 while nothing matches
  }
}

// Starts `exe` with a fresh home, waits for its window and the settling time, runs `measure(pid)` and stops it.
async function measureShipping(exe, desktop, { waitMs, settleMs, measure }) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-bench-'));
  const env = harness.homeEnv(home, desktop);
  for (const name of Object.keys(env)) if (name.startsWith('LUNVAR_')) delete env[name];
  const child = spawn(exe, [], { env, stdio: ['ignore', 'ignore', 'ignore'] });
  try {
    await harness.waitFor(() => {
      if (child.exitCode !== null || child.signalCode !== null) throw new Error(`the shipping shell ended (${child.exitCode ?? child.signalCode})`);
      return visibleWindow(child.pid, env);
    }, 'the shipping shell\'s window', waitMs, 200);
    await harness.delay(settleMs);
    return measure(child.pid);
  } finally {
    await harness.stopChild(child);
    fs.rmSync(home, { recursive: true, force: true });
  }
}

module.exports = { measureShipping };
