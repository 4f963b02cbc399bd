'use strict';
// Start-up time and memory of the real shell against a bare GTK + WebKitGTK window, side by side in one run.
//
//   time   from process start to the main window's first frame drawn after the page said it is ready
//          (the shell: hazir shows the hidden window; the baseline: its page's second animation frame), the
//          ratio round by round, and where the time goes: each program's milestones phase by phase and the
//          shell's own start-up steps (step-table.js)
//   memory proportional set size (PSS) of the process itself and of its WebKit helper processes, read from
//          /proc/<pid>/smaps_rollup once the window has drawn and settled, and the process's PSS group by
//          group (each library, heap, arenas, stacks; pss-breakdown.js) beside the baseline's, each line named;
//          as root also the same with sharing counted only within each process tree (page frames from
//          /proc/<pid>/pagemap), which other programs running on the machine meanwhile do not move
//
// Run through bench/desktop/run.sh, which builds the baseline and gives the runs a private network and X.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const harness = require('../../tests/e2e/harness');
const breakdown = require('./pss-breakdown');
const steps = require('./step-table');
const { measureShipping } = require('./shipping');

// At least this many interleaved rounds: the figure is a median, and its spread needs rounds to show.
const MIN_ROUNDS = 7;
const ROUNDS = Math.max(MIN_ROUNDS, Number(process.env.BENCH_ROUNDS || MIN_ROUNDS));
const SETTLE_MS = Number(process.env.BENCH_SETTLE_MS || 3000);
// BENCH_TIME_ONLY=1: the times alone, without the memory readings and the settling they need (a busy machine).
const TIME_ONLY = process.env.BENCH_TIME_ONLY === '1';
// How long a first frame may take on a loaded machine before the run gives up.
const WAIT_MS = Number(process.env.BENCH_WAIT_MS || 30000);
const BASELINE = process.env.BENCH_BASELINE;
// BENCH_SHIPPING_SHELL: the process entry of a build without the test hook, whose memory is read beside.
const SHIPPING = process.env.BENCH_SHIPPING_SHELL;
// The start-up's goal against the bare window.
const RATIO_GOAL = 1.05;
const PAGE = path.join(require('../../tests/browser/csp.js').UI_DIR, 'index.html');

function pssKb(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const m = text.match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch (e) {
    return 0;
  }
}

// Every descendant of `root` with its command name.
function descendants(root) {
  const parentOf = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const name = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      parentOf.set(Number(entry), { ppid, name });
    } catch (e) {
      /* gone meanwhile */
    }
  }
  const found = [];
  const walk = (pid) => {
    for (const [child, info] of parentOf) {
      if (info.ppid === pid) {
        found.push({ pid: child, name: info.name });
        walk(child);
      }
    }
  };
  walk(root);
  return found;
}

// BENCH_SMAPS_DIR: a folder where each measured process's smaps and thread names are kept for a closer look.
const SMAPS_DIR = process.env.BENCH_SMAPS_DIR;
let smapsCount = 0;
function keepSmaps(pid, who) {
  if (!SMAPS_DIR) return;
  fs.mkdirSync(SMAPS_DIR, { recursive: true });
  const n = ++smapsCount;
  try {
    fs.writeFileSync(path.join(SMAPS_DIR, `${n}-${who}.smaps`), fs.readFileSync(`/proc/${pid}/smaps`));
    const threads = fs.readdirSync(`/proc/${pid}/task`).map((t) => fs.readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').trim());
    fs.writeFileSync(path.join(SMAPS_DIR, `${n}-${who}.threads`), `${threads.join('\n')}\n`);
  } catch (e) {
    /* gone meanwhile */
  }
}

const total = (groups) => (groups ? [...groups.values()].reduce((a, b) => a + b, 0) : NaN);

function memory(pid, who) {
  keepSmaps(pid, who);
  const helpers = descendants(pid).filter((p) => /WebKit/.test(p.name));
  const tree = [pid, ...helpers.map((p) => p.pid)];
  const treeGroups = breakdown.treeGroups(pid, tree.slice(1));
  return {
    own: pssKb(pid), helpers: helpers.reduce((sum, p) => sum + pssKb(p.pid), 0), helperCount: helpers.length,
    groups: breakdown.groups(pid), rssGroups: breakdown.groups(pid, 'rss'), treeGroups,
    // Sharing counted within the process and its helpers only (pss-breakdown.js, treeGroups).
    treeOwn: total(treeGroups),
    treeHelpers: helpers.reduce((sum, p) => sum + total(breakdown.treeGroups(p.pid, tree.filter((q) => q !== p.pid))), 0),
  };
}

async function runShell(desktop) {
  const shell = await harness.startShell(desktop);
  try {
    const drawn = await shell.waitFor(async () => {
      const h = await shell.history();
      const shown = h.findIndex((e) => e.label === 'main' && e.what === 'shown');
      const first = shown >= 0 ? h.slice(shown).find((e) => e.label === 'main' && e.what === 'drawn') : null;
      const hazirAt = h.findIndex((e) => e.what === 'command' && e.name === 'hazir');
      // Memory is read with the page loaded and ready, as the baseline's is, also when the safety net
      // showed the window first on a slow machine.
      if (!first || hazirAt < 0) return null;
      const hazir = hazirAt < shown;
      return { t: BigInt(first.t_ns), byHazir: hazir };
    }, 'the shell\'s first frame', WAIT_MS);
    // The setup's last step (the tray, after the first frame) is in what is measured.
    await shell.waitFor(async () => (await shell.history()).some((e) => e.step === 'setup:tray'), 'the end of the setup', WAIT_MS);
    if (!TIME_ONLY) await harness.delay(SETTLE_MS);
    // Read again once settled: steps moved behind the first frame are in it too.
    const later = steps.shellRun(await shell.history(), shell.started);
    return { ms: Number(drawn.t - shell.started) / 1e6, byHazir: drawn.byHazir, steps: later, ...(TIME_ONLY ? {} : memory(shell.pid, 'shell')) };
  } finally {
    await shell.stop();
  }
}

async function runBaseline(desktop) {
  const started = process.hrtime.bigint();
  // The same accessibility setting as the shell's runs (the harness turns the bridge off for the shell).
  const env = { ...process.env, ...desktop.env, NO_AT_BRIDGE: '1' };
  const child = spawn(BASELINE, [`file://${PAGE}`], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  try {
    const t = await harness.waitFor(() => {
      const m = out.match(/FIRST_FRAME (\d+)/);
      return m && BigInt(m[1]);
    }, 'the baseline\'s first frame', WAIT_MS);
    if (!TIME_ONLY) await harness.delay(SETTLE_MS);
    return { ms: Number(t - started) / 1e6, steps: steps.bareRun(out, started), ...(TIME_ONLY ? {} : memory(child.pid, 'baseline')) };
  } finally {
    child.kill('SIGKILL');
    await new Promise((r) => child.once('exit', r));
  }
}

// What each group of the shell's own memory is for. The lines without a cost of their own in the bare window
// are the shell's; the others are what the shell makes a library do beyond what the bare window does.
const PARTS = [
  [/morvena-lunvar/, 'the shell: its code (all of it mapped, as the loader reads ahead), data, the symbols it imports and the compressed embedded pages'],
  [/libsoup/, 'libsoup, which WebKit maps anyway: the HTTP calls to the core (the UYAP watcher asks every 2 s) and the update check run through it'],
  [/libgnutls|libp11|libhogweed|libgmp|libtasn1|libgiognutls/, 'GnuTLS, loaded by GLib\'s network module for an https request made in the shell process itself (the update\'s transfers run in a helper child, so this line should stay empty)'],
  [/libcrypto/, 'libcrypto: the update download\'s BLAKE2b-512 (linked for its speed; nothing else in the shell uses it)'],
  [/libnettle/, 'nettle: GnuTLS\'s hashes after an https request in the process (libarchive, which also needs it, is loaded only while an update is unpacked)'],
  [/libicu/, 'ICU code the bare window does not run: WebKit passes the app pages\' host (lunvar://localhost; the bare window loads a file: address) through ICU\'s IDNA; the card map folds letter case with it when used'],
  [/libsodium/, 'libsodium: the update signature check'],
  [/libarchive/, 'libarchive: the update\'s unpacking; loaded only while an update is unpacked, so this line should stay empty'],
  [/libbrotli/, 'brotli: the embedded pages are decompressed when served'],
  [/ayatana|dbusmenu|indicator/, 'the tray icon and its menu'],
  [/libpcre2/, 'GLib\'s regular expressions, which the tray menu\'s library applies to the item labels'],
  [/libpng/, 'the tray icon, written as a PNG file and read back by the tray'],
  [/mime\.cache/, 'the MIME database, read when the tray loads its icon file'],
  [/SYSV/, 'X shared memory: one upload segment more than the bare window, which draws only one X window (the shell also draws the tray icon)'],
  [/libgtk-3|libgdk-3|libcairo/, 'GTK code and drawing for the tray\'s status icon and menu'],
  [/libwebkit2gtk/, 'WebKit code the bare window does not run: the app scheme, the bridge\'s script world and replies, the persistent data manager'],
  [/libstdc\+\+|libgcc_s|libm\.so/, 'the C++ runtime'],
  [/main heap/, 'heap: the JSON, strings and buffers of the shell and the bridge; every thread allocates here'],
  [/arenas/, 'the other threads\' heaps (the shell keeps every thread on the main heap)'],
  [/thread stacks/, 'the stacks of the shell\'s threads: watchdog, UYAP watcher and its bring-forward worker, update task, safety net, core output reader, command tasks (and the test hook)'],
  [/test hook|LUNVAR_TEST/, 'the benchmark build\'s test hook'],
];
function explain(group) {
  const hit = PARTS.find(([re]) => re.test(group));
  return hit ? hit[1] : '';
}

const { median } = steps;
const load = () => require('node:os').loadavg().map((x) => x.toFixed(1)).join(' ');

async function main() {
  if (!BASELINE || !fs.existsSync(BASELINE)) throw new Error('BENCH_BASELINE must name the built baseline');
  const desktop = await harness.startDesktop();
  // The shell starts the stand-in core beside it as its own; only without one does the benchmark start it.
  const core = harness.sidecarCore() ? null : await harness.startCoreSim();
  const coreNote = harness.sidecarCore() ? 'the shell\'s own (stand-in beside it)' : core ? 'core-sim started by the benchmark' : 'none';
  const shell = [];
  const bare = [];
  const shipping = [];
  try {
    for (let i = 0; i < ROUNDS; i++) {
      // Interleaved, so that the machine's load falls on both alike.
      bare.push(await runBaseline(desktop));
      shell.push(await runShell(desktop));
      if (SHIPPING && !TIME_ONLY) {
        shipping.push(await measureShipping(SHIPPING, desktop, { waitMs: WAIT_MS, settleMs: SETTLE_MS, measure: (pid) => memory(pid, 'shipping') }));
      }
      process.stderr.write(`round ${i + 1}/${ROUNDS}: shell ${shell[i].ms.toFixed(0)} ms, baseline ${bare[i].ms.toFixed(0)} ms, ` +
        `ratio ${(shell[i].ms / bare[i].ms).toFixed(2)}; load ${load()}\n`);
    }
  } finally {
    if (core) await core.stop();
    await desktop.stop();
  }
  const row = (name, pick, unit, digits = 0, runs = shell) => {
    const s = median(runs.map(pick));
    const b = median(bare.map(pick));
    console.log(`${name.padEnd(38)} ${s.toFixed(digits).padStart(9)} ${b.toFixed(digits).padStart(9)} ${unit.padEnd(3)} ${(s / b).toFixed(2).padStart(6)}`);
  };
  console.log(`desktop benchmark: ${ROUNDS} interleaved rounds, medians; core ${coreNote}; load at the end ${load()}`);
  console.log(`${'figure'.padEnd(38)} ${'shell'.padStart(9)} ${'baseline'.padStart(9)}     ${'ratio'.padStart(6)}`);
  row('start → first frame after ready', (r) => r.ms, 'ms');
  // Each round's ratio is the shell's time against the bare window's run right before it, so the load of
  // the moment falls on both; the figure is the median of those ratios, with their middle half and range.
  const ratios = shell.map((r, i) => r.ms / bare[i].ms);
  const [q1, q3] = steps.quartiles(ratios);
  const within = ratios.filter((x) => x <= RATIO_GOAL).length;
  console.log(`start → first frame, shell against bare window: ${median(ratios).toFixed(3)} × (median of ${ratios.length} round ratios; ` +
    `middle half ${q1.toFixed(2)}–${q3.toFixed(2)}, range ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)}; goal ${RATIO_GOAL} ×)`);
  console.log(`per round ${ratios.map((x) => x.toFixed(2)).join(' ')}; at most ${RATIO_GOAL} × in ${within}/${ratios.length} rounds; ` +
    `shown by hazir (not the safety net) in ${shell.filter((r) => r.byHazir).length}/${shell.length}`);
  console.log('');
  for (const line of steps.report(shell.map((r) => r.steps), bare.map((r) => r.steps))) console.log(line);
  if (TIME_ONLY) return;
  console.log('');
  row('PSS of the process', (r) => r.own / 1024, 'MB', 1);
  row('PSS of the WebKit helper processes', (r) => r.helpers / 1024, 'MB', 1);
  row('PSS in all', (r) => (r.own + r.helpers) / 1024, 'MB', 1);
  const tree = !Number.isNaN(shell[0].treeOwn);
  if (tree) {
    row('the process, shared within its tree', (r) => r.treeOwn / 1024, 'MB', 1);
    row('in all, shared within the tree', (r) => (r.treeOwn + r.treeHelpers) / 1024, 'MB', 1);
  }
  console.log('\nthe process\'s PSS by group (medians)                         shell  baseline  difference');
  for (const line of breakdown.report(shell.map((r) => r.groups), bare.map((r) => r.groups), explain)) console.log(line);
  const extra = (what, kb) => console.log(`  ${what.padEnd(58)} ${''.padStart(7)} ${''.padStart(7)} ${(kb / 1024).toFixed(2).padStart(7)} MB`);
  if (tree) {
    // The same with a page shared with programs outside the tree counted whole, as it would be with them
    // gone: libraries only the shell maps (libsodium) and the X server's shared segments weigh more.
    extra('difference in all, shared within the tree', breakdown.totalDifference(shell.map((r) => r.treeGroups), bare.map((r) => r.treeGroups)));
  }
  // Plain PSS divides a shared page among the processes mapping it, also those of other programs running on
  // the machine meanwhile (another WebKit program lowers both figures, unevenly); resident pages and the
  // sharing within each tree do not move so.
  extra('difference in all, resident pages (RSS)', breakdown.totalDifference(shell.map((r) => r.rssGroups), bare.map((r) => r.rssGroups)));
  if (shipping.length) {
    console.log('\nthe shipping shell (a build without the test hook), memory only; its window on the screen, then settled');
    row('PSS of the process', (r) => r.own / 1024, 'MB', 1, shipping);
    row('PSS in all', (r) => (r.own + r.helpers) / 1024, 'MB', 1, shipping);
    console.log('the shipping shell\'s PSS by group (medians)                 shell  baseline  difference');
    for (const line of breakdown.report(shipping.map((r) => r.groups), bare.map((r) => r.groups), explain)) console.log(line);
    extra('difference in all, resident pages (RSS)', breakdown.totalDifference(shipping.map((r) => r.rssGroups), bare.map((r) => r.rssGroups)));
  }
  console.log(`helper processes: shell ${shell[0].helperCount}, baseline ${bare[0].helperCount}; shown by hazir in ${shell.filter((r) => r.byHazir).length}/${shell.length} shell runs`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
