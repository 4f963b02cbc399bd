'use strict';
// Where a process's proportional set size (PSS) lies, from /proc/<pid>/smaps: per file mapped (the program,
// each shared library, data files) and, for anonymous memory, the main heap, the other malloc arenas, thread
// stacks and the rest. The desktop benchmark sets the shell's groups beside the bare window's, so that every
// kilobyte the shell adds has a line with a name.
const fs = require('node:fs');
const path = require('node:path');

const KB_PER_MB = 1024;
// glibc reserves each extra malloc arena as one 64 MiB region; threads get an 8 MiB stack behind a guard page.
const ARENA_KB = 65536;

function mappings(pid) {
  const text = fs.readFileSync(`/proc/${pid}/smaps`, 'utf8');
  const out = [];
  let cur = null;
  for (const line of text.split('\n')) {
    const head = line.match(/^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$/);
    if (head) {
      cur = { start: BigInt(`0x${head[1]}`), end: BigInt(`0x${head[2]}`), perms: head[3], name: head[4].trim(), pss: 0, size: 0 };
      out.push(cur);
      continue;
    }
    const field = line.match(/^(Pss|Size|Rss):\s+(\d+) kB/);
    if (field && cur) cur[field[1].toLowerCase()] = Number(field[2]);
  }
  return out;
}

// The group of mapping `i`: a library's file name without its version, or a kind of anonymous memory.
function groupOf(maps, i) {
  const m = maps[i];
  if (m.name === '[heap]') return 'anon: main heap (malloc)';
  if (m.name.startsWith('[')) return `anon: ${m.name}`;
  if (m.name.startsWith('/memfd:') || m.name.startsWith('/dev/')) return `shared memory: ${m.name.split(' ')[0]}`;
  if (m.name) return `file: ${path.basename(m.name).replace(/\.so[.0-9]*$/, '.so')}`;
  // Anonymous: an arena is rw pages at a 64 MiB boundary followed by its reserved rest; a stack follows a
  // guard page and is 8 MiB or less.
  const prev = maps[i - 1];
  const next = maps[i + 1];
  const atArena = (m.start % BigInt(ARENA_KB * 1024)) === 0n && next && next.perms.startsWith('---') &&
    !next.name && m.size + next.size === ARENA_KB;
  const stack = prev && prev.perms.startsWith('---') && !prev.name && prev.end === m.start && m.size <= 8 * 1024 + 4;
  if (atArena) return 'anon: other malloc arenas (one per thread that allocates, up to 8 per core)';
  if (stack) return 'anon: thread stacks';
  return 'anon: other (mmap blocks, GLib/JS allocators)';
}

// The process's memory by group. `field` 'pss' (the default) or 'rss': resident pages whether or not other
// processes share them.
function groups(pid, field = 'pss') {
  const maps = mappings(pid);
  const sum = new Map();
  for (let i = 0; i < maps.length; i++) {
    const kb = maps[i][field];
    if (kb > 0) sum.set(groupOf(maps, i), (sum.get(groupOf(maps, i)) || 0) + kb);
  }
  return sum;
}

const PAGE_KB = 4;
const PRESENT = 1n << 63n;
const PFN_MASK = (1n << 55n) - 1n;
const KPF_ZERO_PAGE = 1n << 24n;

// Every present page of the process's resident mappings as [mapping index, page frame]; null when the page
// frames cannot be read (they read as 0 without the right to see them).
function residentPages(pid, maps) {
  const fd = fs.openSync(`/proc/${pid}/pagemap`, 'r');
  const pages = [];
  let anyFrame = false;
  try {
    maps.forEach((m, i) => {
      if (!(m.rss > 0)) return;
      const n = Number((m.end - m.start) / 4096n);
      const buf = Buffer.alloc(n * 8);
      fs.readSync(fd, buf, 0, buf.length, Number((m.start / 4096n) * 8n));
      for (let k = 0; k < n; k++) {
        const e = buf.readBigUInt64LE(k * 8);
        if ((e & PRESENT) === 0n) continue;
        const pfn = e & PFN_MASK;
        if (pfn !== 0n) anyFrame = true;
        pages.push([i, pfn]);
      }
    });
  } finally {
    fs.closeSync(fd);
  }
  return anyFrame ? pages : null;
}

// PSS counting only the sharing within the given processes (the measured process and its own helpers): a
// page shared with some other program on the machine counts whole, as it would with that program gone. Plain
// PSS moves with whatever else runs meanwhile (another WebKit program lowers it, unevenly); this does not.
// The process's groups in kB, or null when page frames cannot be read (not root).
function treeGroups(pid, otherPids) {
  const mine = mappings(pid);
  const own = residentPages(pid, mine);
  if (!own) return null;
  const count = new Map();
  const note = (pages) => pages.forEach(([, pfn]) => count.set(pfn, (count.get(pfn) || 0) + 1));
  note(own);
  for (const other of otherPids) {
    try {
      const pages = residentPages(other, mappings(other));
      if (pages) note(pages);
    } catch (e) {
      /* gone meanwhile */
    }
  }
  // The shared zero page stands for untouched anonymous memory and is no one's.
  const zero = new Set();
  const flags = fs.openSync('/proc/kpageflags', 'r');
  try {
    const buf = Buffer.alloc(8);
    for (const pfn of new Set(own.map(([, p]) => p))) {
      fs.readSync(flags, buf, 0, 8, Number(pfn * 8n));
      if (buf.readBigUInt64LE(0) & KPF_ZERO_PAGE) zero.add(pfn);
    }
  } finally {
    fs.closeSync(flags);
  }
  const sum = new Map();
  for (const [i, pfn] of own) {
    if (zero.has(pfn)) continue;
    const key = groupOf(mine, i);
    sum.set(key, (sum.get(key) || 0) + PAGE_KB / count.get(pfn));
  }
  return sum;
}

// Medians per group over several runs, in kB.
function medianGroups(runs) {
  const keys = new Set(runs.flatMap((r) => [...r.keys()]));
  const out = new Map();
  for (const k of keys) {
    const v = runs.map((r) => r.get(k) || 0).sort((a, b) => a - b);
    const mid = Math.floor(v.length / 2);
    out.set(k, v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2);
  }
  return out;
}

// Lines "group  shell  baseline  difference" for every group whose difference is at least `minKb`, largest
// first, and the sum of the smaller ones.
function report(shellRuns, bareRuns, explain, minKb = 64) {
  const s = medianGroups(shellRuns);
  const b = medianGroups(bareRuns);
  const keys = new Set([...s.keys(), ...b.keys()]);
  const rows = [...keys].map((k) => ({ k, s: s.get(k) || 0, b: b.get(k) || 0 })).map((r) => ({ ...r, d: r.s - r.b }));
  rows.sort((x, y) => y.d - x.d);
  const mb = (kb) => (kb / KB_PER_MB).toFixed(2).padStart(7);
  const lines = [];
  let small = 0;
  for (const r of rows) {
    if (Math.abs(r.d) < minKb) {
      small += r.d;
      continue;
    }
    const why = explain(r.k);
    lines.push(`  ${r.k.slice(0, 58).padEnd(58)} ${mb(r.s)} ${mb(r.b)} ${mb(r.d)} MB${why ? `  ${why}` : ''}`);
  }
  lines.push(`  ${`${rows.length} groups: the rest, each under ${minKb} kB`.padEnd(58)} ${''.padStart(7)} ${''.padStart(7)} ${mb(small)} MB`);
  const total = rows.reduce((a, r) => a + r.d, 0);
  lines.push(`  ${'difference in all'.padEnd(58)} ${''.padStart(7)} ${''.padStart(7)} ${mb(total)} MB`);
  return lines;
}

// The difference of the medians of the groups' sums, in kB.
function totalDifference(shellRuns, bareRuns) {
  const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
  return sum(medianGroups(shellRuns)) - sum(medianGroups(bareRuns));
}

module.exports = { groups, treeGroups, report, totalDifference };
