'use strict';
// End-to-end harness: the real shell (desktop backend, built with -DLUNVAR_TEST_HOOK=ON) on a virtual X
// server with a window manager that has a tray, driven through the backend's test hook (a private unix
// socket, one JSON line per request and answer). Reusable by any end-to-end test file:
//
//   const { startDesktop, startShell, startCoreSim } = require('./harness');
//   const desktop = await startDesktop();            // its own Xvfb + jwm (reuses $DISPLAY when set)
//   const shell = await startShell(desktop, { mainPage: 'test/bridge.html' });
//   await shell.waitFor(async () => (await shell.window('main'))?.visible);
//   await shell.stop(); await desktop.stop();
//
// The shell's ports are fixed (instance lock 8891, core 8791); run the tests through tests/e2e/run.sh, which
// gives them a private network namespace so that nothing else on the machine can collide with them.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const REPO = path.resolve(__dirname, '..', '..');
const PAGES = path.join(__dirname, 'pages');
const ARTIFACTS = path.join(__dirname, 'artifacts');
const LOCK_PORT = 8891;
const CORE_PORT = 8791;
const WAIT_LIMIT_MS = 30000;

function buildDir() {
  return process.env.LUNVAR_BUILD || path.resolve(REPO, process.env.BUILD_DIR || 'build');
}
function shellPath() {
  return process.env.LUNVAR_SHELL || path.join(buildDir(), 'shell', 'morvena-lunvar');
}
function coreSimPath() {
  return process.env.CORE_SIM || path.join(buildDir(), 'tools', 'core-sim', 'core-sim');
}
// The development layout puts the stand-in core beside the shell as mrv-kasa-core; the shell then starts it
// itself on the core's port.
function sidecarCore() {
  return fs.existsSync(path.join(path.dirname(shellPath()), 'mrv-kasa-core'));
}

// Why the end-to-end tests cannot run with this build, or null when they can: they need the shell built with
// the desktop backend and its test hook (-DLUNVAR_TEST_HOOK=ON), whose variable names only such a build holds.
function skipReason() {
  const exe = shellPath();
  if (!fs.existsSync(exe)) return `no shell at ${exe} (set LUNVAR_BUILD or BUILD_DIR)`;
  // The process entry execs the shell program beside it, which holds the desktop backend.
  const program = path.join(path.dirname(exe), 'morvena-lunvar-kabuk');
  if (!fs.readFileSync(fs.existsSync(program) ? program : exe).includes('LUNVAR_TEST_SOCKET')) {
    return `${exe} has no test hook: configure the build with -DLUNVAR_TEST_HOOK=ON`;
  }
  return null;
}

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls `probe` until it gives a truthy value; throws with `what` after the limit.
async function waitFor(probe, what = 'condition', limitMs = WAIT_LIMIT_MS, stepMs = 50) {
  const giveUp = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > giveUp) throw new Error(`timed out waiting for ${what}`);
    await delay(stepMs);
  }
}

function portFree(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

function exited(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve({ code: child.exitCode, signal: child.signalCode });
    else child.once('exit', (code, signal) => resolve({ code, signal }));
  });
}

async function stopChild(child, limitMs = 10000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return exited(child);
  const done = exited(child);
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), limitMs);
  const result = await done;
  clearTimeout(timer);
  return result;
}

// The processes below `pid` right now (the web view's web and network processes, the core), each with its
// start time, so that a reused process id is never mistaken for one of them.
function procStat(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const rest = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { state: rest[0], ppid: Number(rest[1]), start: rest[19] };
  } catch (e) {
    return null;
  }
}

function descendants(pid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const st = procStat(name);
    if (!st) continue;
    if (!children.has(st.ppid)) children.set(st.ppid, []);
    children.get(st.ppid).push({ pid: Number(name), start: st.start });
  }
  const out = [];
  const todo = [pid];
  while (todo.length) {
    for (const c of children.get(todo.pop()) || []) {
      out.push(c);
      todo.push(c.pid);
    }
  }
  return out;
}

function processGone(p) {
  const st = procStat(p.pid);
  return !st || st.start !== p.start || st.state === 'Z';
}

// Waits until every one of `processes` has ended. They are the shell's helpers, which end on their own
// once the shell has gone (the web and network processes finish writing their data folders first); one
// still there after the limit is killed, and its end awaited too.
async function helpersEnded(processes, limitMs = 15000) {
  try {
    await waitFor(() => processes.every(processGone), 'the shell\'s helper processes to end', limitMs);
  } catch (e) {
    for (const p of processes) {
      if (processGone(p)) continue;
      try {
        process.kill(p.pid, 'SIGKILL');
      } catch (ignored) {
        // ended meanwhile
      }
    }
    await waitFor(() => processes.every(processGone), 'the shell\'s helper processes to be killed', 5000);
  }
}

// ------------------------------------------------------------------------------------------- desktop

// A virtual X server with jwm (whose tray has a dock for tray icons) and a session bus. Reuses $DISPLAY and
// $DBUS_SESSION_BUS_ADDRESS when the caller (run.sh) already provides them.
async function startDesktop() {
  const env = {};
  const owned = [];
  if (process.env.DISPLAY) {
    env.DISPLAY = process.env.DISPLAY;
  } else {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp', '-noreset'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    owned.push(xvfb);
    const display = await new Promise((resolve, reject) => {
      let text = '';
      xvfb.stdio[3].on('data', (d) => {
        text += d;
        if (text.includes('\n')) resolve(`:${text.trim()}`);
      });
      xvfb.once('exit', () => reject(new Error('Xvfb ended before it gave its display')));
    });
    env.DISPLAY = display;
  }
  if (process.env.DBUS_SESSION_BUS_ADDRESS) {
    env.DBUS_SESSION_BUS_ADDRESS = process.env.DBUS_SESSION_BUS_ADDRESS;
  } else {
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
    owned.push(bus);
    env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve, reject) => {
      let text = '';
      bus.stdout.on('data', (d) => {
        text += d;
        if (text.includes('\n')) resolve(text.trim());
      });
      bus.once('exit', () => reject(new Error('dbus-daemon ended before it gave its address')));
    });
  }
  const wmRunning = () => {
    try {
      return execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] })
        .toString()
        .includes('window id');
    } catch (e) {
      return false;
    }
  };
  if (!wmRunning()) {
    const wm = spawn('jwm', [], { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
    let wmLog = '';
    wm.stderr.on('data', (d) => (wmLog += d));
    owned.push(wm);
    await waitFor(async () => {
      if (wm.exitCode !== null || wm.signalCode !== null) throw new Error(`jwm ended at start:\n${wmLog}`);
      return wmRunning();
    }, 'the window manager');
  }
  return {
    env,
    display: env.DISPLAY,
    // A picture of the whole screen (windows, decorations and the tray), through ImageMagick.
    screenshot(file) {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      execFileSync('import', ['-window', 'root', file], { env: { ...process.env, ...env } });
      return file;
    },
    // The X window manager's view of a window: size hints and geometry (xprop, xwininfo).
    xprop(xid, ...names) {
      return execFileSync('xprop', ['-id', String(xid), ...names], { env: { ...process.env, ...env } }).toString();
    },
    xwininfo(xid) {
      return execFileSync('xwininfo', ['-id', String(xid)], { env: { ...process.env, ...env } }).toString();
    },
    async stop() {
      for (const child of owned.reverse()) await stopChild(child, 3000);
    },
  };
}

// ------------------------------------------------------------------------------------------- the shell

class Hook {
  constructor(socket) {
    this.socket = socket;
    this.buffer = '';
    this.waiting = [];
    socket.setEncoding('utf8');
    socket.on('data', (d) => {
      this.buffer += d;
      for (let nl = this.buffer.indexOf('\n'); nl >= 0; nl = this.buffer.indexOf('\n')) {
        const line = this.buffer.slice(0, nl);
        this.buffer = this.buffer.slice(nl + 1);
        const next = this.waiting.shift();
        if (next) next.resolve(JSON.parse(line));
      }
    });
    const fail = () => {
      for (const w of this.waiting.splice(0)) w.reject(new Error('the test hook connection ended'));
    };
    socket.on('close', fail);
    socket.on('error', fail);
  }
  request(op, fields = {}) {
    return new Promise((resolve, reject) => {
      this.waiting.push({ resolve, reject });
      this.socket.write(JSON.stringify({ op, ...fields }) + '\n');
    });
  }
  close() {
    this.socket.destroy();
  }
}

function connect(socketPath) {
  return new Promise((resolve, reject) => {
    const s = net.createConnection(socketPath);
    s.once('connect', () => resolve(s));
    s.once('error', reject);
  });
}

// A stand-in for the platform's opener (xdg-open): records each address it is given, one per line.
function openerStub(dir) {
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin, { recursive: true });
  const log = path.join(dir, 'opened.txt');
  fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$#:$1" >> '${log}'\n`, { mode: 0o755 });
  return { bin, log };
}

// The environment of a shell living in `home` on the desktop `desktop`: its data, cache, settings and runtime
// folders under that home (the runtime folder is made, private), and no accessibility bus.
function homeEnv(home, desktop) {
  const runtimeDir = path.join(home, 'run');
  fs.mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  return {
    ...process.env,
    ...desktop.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_RUNTIME_DIR: runtimeDir,
    NO_AT_BRIDGE: '1',
  };
}

// Starts the shell with a fresh home, the test hook, the test pages and a recording opener.
//   opts.mainPage   the main window's page instead of index.html (e.g. 'test/sessiz.html')
//   opts.home       reuse a home folder (a restart); otherwise a new one is made and removed at stop
//   opts.env        more environment
//   opts.exe        another process entry than the build's (an installed copy)
async function startShell(desktop, opts = {}) {
  const exe = opts.exe || shellPath();
  if (!fs.existsSync(exe)) throw new Error(`no shell at ${exe}: build it (LUNVAR_BUILD or LUNVAR_SHELL)`);
  if (!(await portFree(LOCK_PORT))) {
    throw new Error('port 8891 is taken here: run the end-to-end tests through tests/e2e/run.sh (private network)');
  }
  const ownHome = !opts.home;
  const home = opts.home || fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-e2e-'));
  fs.chmodSync(home, 0o700);
  const base = homeEnv(home, desktop);
  const socketPath = path.join(base.XDG_RUNTIME_DIR, 'hook.sock');
  const opener = openerStub(home);
  const env = {
    ...base,
    PATH: `${opener.bin}:${process.env.PATH}`,
    LUNVAR_TEST_SOCKET: socketPath,
    LUNVAR_TEST_PAGES: PAGES,
    ...(opts.mainPage ? { LUNVAR_TEST_MAIN_PAGE: opts.mainPage } : {}),
    ...(opts.env || {}),
  };
  delete env.LUNVAR_BACKEND;
  const started = process.hrtime.bigint();
  const child = spawn(exe, opts.args || [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => (log += d));
  child.stderr.on('data', (d) => (log += d));
  const ended = exited(child);
  // Connects to the hook once the shell listens (again, after a restart).
  const attach = async () => {
    let socket = null;
    await waitFor(async () => {
      if (child.exitCode !== null || child.signalCode !== null) {
        throw new Error(`the shell ended (${child.exitCode ?? child.signalCode}):\n${log}`);
      }
      try {
        socket = await connect(socketPath);
        return true;
      } catch (e) {
        return false;
      }
    }, 'the shell\'s test hook (is the build configured with -DLUNVAR_TEST_HOOK=ON?)');
    const attached = new Hook(socket);
    attached.closed = new Promise((resolve) => socket.once('close', resolve));
    return attached;
  };
  let hook = await attach();
  const shell = {
    child,
    home,
    pid: child.pid,
    started,
    ended,
    log: () => log,
    request: (op, fields) => hook.request(op, fields),
    async windows() {
      return (await hook.request('windows')).windows;
    },
    async window(label) {
      return (await shell.windows()).find((w) => w.label === label);
    },
    async history() {
      return (await hook.request('history')).history;
    },
    tray: () => hook.request('tray'),
    trayItem: (id) => hook.request('tray_item', { id }),
    close: (label) => hook.request('close', { label }),
    // The shell's own close of a window (no close handler asked).
    destroy: (label) => hook.request('destroy', { label }),
    minimize: (label) => hook.request('minimize', { label }),
    load: (label, uri) => hook.request('load', { label, uri }),
    emit: (event, payload) => hook.request('emit', { event, payload }),
    createWindow: (desc) => hook.request('create_window', desc),
    // Runs `script` as the body of an async function in the window's top frame (the page's world unless
    // `world` names another); resolves with { ok, value } or { ok: false, error }.
    evaluate: (label, script, world) => hook.request('eval', { label, script, ...(world ? { world } : {}) }),
    // The web view's own picture of its page.
    snapshot: (label, file) => {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      return hook.request('snapshot', { label, path: file });
    },
    // The window's pixels as the X server shows them.
    screenGrab: (label, file) => {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      return hook.request('screen_grab', { label, path: file });
    },
    // Every address handed to the opener, in order.
    opened() {
      if (!fs.existsSync(opener.log)) return [];
      return fs.readFileSync(opener.log, 'utf8').split('\n').filter(Boolean);
    },
    waitFor: (probe, what, limitMs) => waitFor(probe, what, limitMs),
    // After a restart (the process runs itself again under the same id): waits for the old hook to go and
    // connects to the new one.
    async reconnect() {
      await hook.closed;
      hook = await attach();
    },
    // Waits until the window's page (at `uri` when given) has loaded and answers scripts.
    async pageReady(label, uri) {
      await waitFor(async () => {
        const w = (await shell.windows()).find((x) => x.label === label);
        if (!w || (uri && w.uri !== uri)) return false;
        const loaded = (await shell.history()).some((e) => e.what === 'loaded' && e.label === label && (!uri || e.uri === uri));
        if (!loaded) return false;
        const r = await hook.request('eval', { label, script: 'return document.readyState' });
        return r.ok && r.value === 'complete';
      }, `the page of window ${label}`);
    },
    // Asks the shell to exit (SIGTERM is an exit request to it) and waits for it and for every process it
    // had started (the web processes still write the cookie store and caches under its home when the shell
    // itself has gone); removes a home it made.
    async stop({ keepHome = false } = {}) {
      hook.close();
      const helpers = child.exitCode === null && child.signalCode === null ? descendants(child.pid) : [];
      const result = await stopChild(child);
      await helpersEnded(helpers);
      if (ownHome && !keepHome) fs.rmSync(home, { recursive: true, force: true });
      return result;
    },
  };
  return shell;
}

// ---------------------------------------------------------------------------------------- stand-in core

async function healthAnswers(port) {
  try {
    const r = await fetch(`http://127.0.0.1:${port}/health`);
    return r.status > 0;
  } catch (e) {
    return false;
  }
}

// Starts core-sim on the core's port (it must be free; run.sh's private network makes it so), for a shell
// that has no core of its own beside it. Returns null when core-sim is not built.
async function startCoreSim(opts = {}) {
  const exe = coreSimPath();
  if (!fs.existsSync(exe)) return null;
  const port = opts.port || CORE_PORT;
  if (!(await portFree(port))) throw new Error(`port ${port} is taken here: run through tests/e2e/run.sh`);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-e2e-core-'));
  const child = spawn(exe, opts.args || [], {
    env: { ...process.env, MRV_AGENT_PORT: String(port), MRV_AGENT_DATA: data, MRV_SIM_PORTAL_PORT: 'yok', ...(opts.env || {}) },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (d) => (log += d));
  await waitFor(async () => {
    if (child.exitCode !== null) throw new Error(`core-sim ended at start:\n${log}`);
    return healthAnswers(port);
  }, 'core-sim to answer');
  return {
    port,
    base: `http://127.0.0.1:${port}`,
    log: () => log,
    async stop() {
      await stopChild(child, 3000);
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

// Artifacts of a test (screenshots) go to an ignored folder; the path of one named file there.
function artifact(name) {
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  return path.join(ARTIFACTS, name);
}

// One virtual desktop for a test file: started before its first test, stopped after its last. The returned
// object's `desktop` is set while the file runs.
function desktopPerFile(test, skip) {
  const box = { desktop: null };
  test.before(async () => {
    if (!skip) box.desktop = await startDesktop();
  });
  test.after(async () => {
    if (box.desktop) await box.desktop.stop();
  });
  return box;
}

// A JSON call to the core the shell runs on its fixed port (the stand-in beside the shell).
async function coreJson(pathname, init) {
  const r = await fetch(`http://127.0.0.1:${CORE_PORT}${pathname}`, init);
  return r.json();
}

// Waits until the core on the fixed port (the shell's, beside it) answers its health request with a pair token.
async function coreReady() {
  await waitFor(async () => {
    try {
      return (await coreJson('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
}

module.exports = {
  startDesktop, startShell, startCoreSim, sidecarCore, skipReason, waitFor, delay, portFree, artifact, PAGES, REPO,
  desktopPerFile, coreJson, coreReady, exited, stopChild, shellPath, homeEnv,
};
