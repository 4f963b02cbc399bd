'use strict';
// Where the start-up time goes: the bare window's milestones beside the shell's, phase by phase, each phase's
// difference and its share of the whole difference, and inside each phase the shell's own steps (the marks
// the shell makes as it starts, and what its test hook observed) with the time each took.
//
// A run is a map from milestone name to milliseconds since the process was started.

// The phases both programs go through, as [from, to] milestones of the bare window and of the shell.
const PHASES = [
  ['process start → main (shell: entry program, exec, loading)', ['start', 'main'], ['start', 'main']],
  ['GTK initialised (display connection, settings)', ['main', 'gtk-init'], ['main', 'gtk-init']],
  ['window made (web context, app scheme, view, window)', ['gtk-init', 'created'], ['gtk-init', 'created']],
  ['page committed (web process started, page asked and served)', ['created', 'committed'], ['created', 'committed']],
  ['page ready (bare: two frames; shell: hazir)', ['committed', 'ready'], ['committed', 'hazir']],
  ['first frame after ready (shell: window shown, drawn)', ['ready', 'frame'], ['hazir', 'drawn']],
];

// The shell's own steps, each the time from the mark before it (by name; of several, the latest before its
// own) to its own, listed under the phase in which it ends.
const STEPS = [
  ['window icon decoded, scaled and set', ['gtk-init', 'created'], 'icon'],
  ['configuration materialised (a worker decodes pages, icon)', ['icon', 'gtk-init'], 'config'],
  ['handlers registered', ['config', 'icon'], 'backend'],
  ['test hook started (test builds only)', ['config', 'backend'], 'hook-started'],
  ['web context, data manager and app scheme', 'hook-started', 'web-context:main'],
  ['bridge scripts and message handler', 'web-context:main', 'bridge-scripts:main'],
  ['view and window built, load started', 'bridge-scripts:main', 'created'],
  ['until the setup hook begins', 'created', 'setup'],
  ['setup: log set up, start line', 'setup', 'setup:log'],
  ['setup: installation repair', 'setup:log', 'setup:repair'],
  ['setup: safety net and watchdog tasks started', 'setup:repair', 'setup:tasks'],
  ['setup: core launched', 'setup:tasks', 'setup:core'],
  ['setup: UYAP watcher and update task started', ['setup:core', 'setup:tray'], 'setup:watchers'],
  ['setup: waits for the first frame', 'setup:watchers', 'setup:first-frame'],
  ['setup: tray built', ['setup:first-frame', 'setup:core'], 'setup:tray'],
  ['index.html asked → decoded (brotli)', 'page-asked:/index.html', 'page-decoded:/index.html'],
  ['index.html decoded → served', 'page-decoded:/index.html', 'page-served:/index.html'],
  ['page committed → first page call through the bridge', 'committed', 'first-call'],
  ['first page call → hazir', 'first-call', 'hazir'],
  ['hazir → window shown', 'hazir', 'shown'],
  ['window shown → first frame', 'shown', 'drawn'],
];

function median(values) {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

// The middle half of the values: [first quartile, third quartile], by the same rule as the median on each half.
function quartiles(values) {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (s.length < 2) return [median(s), median(s)];
  const half = Math.floor(s.length / 2);
  return [median(s.slice(0, half)), median(s.slice(s.length - half))];
}

const mark = (r, name) => (name === 'start' ? 0 : r[name] ?? NaN);
const before = (r, names, end) => Math.max(...[names].flat().map((n) => mark(r, n)).filter((v) => v <= end));
const span = (runs, from, to) => median(runs.map((r) => mark(r, to) - before(r, from, mark(r, to))));
const spanOf = (r, from, to) => mark(r, to) - before(r, from, mark(r, to));
// A phase's difference round by round: the shell's round i against the bare window's round i, which ran
// right before it, so that a load falling on one round falls on both.
const roundDiffs = (shellRuns, bareRuns, [sf, st], [bf, bt]) =>
  shellRuns.map((r, i) => (bareRuns[i] ? spanOf(r, sf, st) - spanOf(bareRuns[i], bf, bt) : NaN));
const spread = ([q1, q3]) => (Number.isFinite(q1) ? `${q1.toFixed(0)}…${q3.toFixed(0)}` : '–').padStart(11);
const at = (runs, name) => median(runs.map((r) => r[name] ?? NaN));
const ms = (v, width = 7) => (Number.isFinite(v) ? v.toFixed(0) : '–').padStart(width);
const pct = (v) => (Number.isFinite(v) ? `${(v * 100).toFixed(0)} %` : '–').padStart(6);

// The shell's milestones from its test hook's history; `started` is the spawn time (ns, BigInt).
function shellRun(history, started) {
  const run = {};
  const since = (ns) => Number(BigInt(ns) - started) / 1e6;
  const first = (name, ns) => {
    if (!(name in run)) run[name] = since(ns);
  };
  let shownSeen = false;
  for (const e of history) {
    if (e.what === 'step') first(e.step, e.at_ns);
    else if (e.what === 'hook-started') first('hook-started', e.t_ns);
    else if (e.label === 'main' && ['created', 'committed', 'shown'].includes(e.what)) first(e.what, e.t_ns);
    else if (e.what === 'command' && e.window === 'main') {
      first('first-call', e.t_ns);
      if (e.name === 'hazir') first('hazir', e.t_ns);
    }
    if (e.what === 'shown' && e.label === 'main') shownSeen = true;
    if (shownSeen && e.what === 'drawn' && e.label === 'main') first('drawn', e.t_ns);
  }
  return run;
}

// The bare window's milestones from its "MARK step ns" and "FIRST_FRAME ns" lines.
function bareRun(output, started) {
  const run = {};
  for (const m of output.matchAll(/^MARK (\S+) (\d+)$/gm)) run[m[1]] = Number(BigInt(m[2]) - started) / 1e6;
  const frame = output.match(/FIRST_FRAME (\d+)/);
  if (frame) run.frame = Number(BigInt(frame[1]) - started) / 1e6;
  return run;
}

// The table's lines.
function report(shellRuns, bareRuns) {
  const lines = [];
  const total = median(roundDiffs(shellRuns, bareRuns, ['start', 'drawn'], ['start', 'frame']));
  lines.push(`start-up, step by step (medians over ${shellRuns.length} rounds; "at": ms since process start, "took": ms;`);
  lines.push(' "diff": the median of the round-by-round differences, "spread": their middle half, first to third quartile)');
  // The shell's steps that end after `from` and by `to`, in the order they end.
  const stepLines = (from, to, shared = true) => {
    const inside = STEPS.map(([step, first, last]) => ({ step, stepAt: at(shellRuns, last), took: span(shellRuns, first, last) }))
      .filter((s) => s.stepAt > from && s.stepAt <= to)
      .sort((a, b) => a.stepAt - b.stepAt);
    for (const { step, stepAt, took } of inside) {
      lines.push(`  · ${step.padEnd(60)} ${''.padStart(7)} ${''.padStart(7)} ${ms(stepAt, 8)} ${ms(took)} ${''.padStart(7)} ${''.padStart(11)} ${shared ? pct(took / total) : ''}`);
    }
  };
  lines.push(`${'phase'.padEnd(64)} ${'bare at'.padStart(7)} ${'took'.padStart(7)} ${'shell at'.padStart(8)} ${'took'.padStart(7)} ${'diff'.padStart(7)} ${'spread'.padStart(11)} ${'share'.padStart(6)}`);
  for (const [name, bareEnds, shellEnds] of PHASES) {
    const diffs = roundDiffs(shellRuns, bareRuns, shellEnds, bareEnds);
    const diff = median(diffs);
    lines.push(`${name.padEnd(64)} ${ms(at(bareRuns, bareEnds[1]))} ${ms(span(bareRuns, ...bareEnds))} ${ms(at(shellRuns, shellEnds[1]), 8)} ` +
      `${ms(span(shellRuns, ...shellEnds))} ${ms(diff)} ${spread(quartiles(diffs))} ${pct(diff / total)}`);
    stepLines(shellEnds[0] === 'start' ? 0 : at(shellRuns, shellEnds[0]), at(shellRuns, shellEnds[1]));
  }
  const totals = roundDiffs(shellRuns, bareRuns, ['start', 'drawn'], ['start', 'frame']);
  lines.push(`${'start → first frame after ready'.padEnd(64)} ${ms(at(bareRuns, 'frame'))} ${''.padStart(7)} ${ms(at(shellRuns, 'drawn'), 8)} ${''.padStart(7)} ` +
    `${ms(total)} ${spread(quartiles(totals))} ${pct(1)}`);
  lines.push('after the first frame');
  stepLines(Math.max(...PHASES.map(([, , [, last]]) => at(shellRuns, last))), Infinity, false);
  lines.push('(a step\'s share is its time against the whole difference: the most it could account for; the setup steps');
  lines.push(' overlap the web process\'s start and delay the page only where they hold the main thread or a processor)');
  return lines;
}

module.exports = { shellRun, bareRun, report, median, quartiles };
