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

// The group of each mapping: a library's file name without its version, or a kind of anonymous memory.
// `field` 'pss' (the default) or 'rss': resident pages whether or not other processes share them, which
// other programs running on the machine meanwhile do not change.
function groups(pid, field = 'pss') {
  const maps = mappings(pid).map((m) => ({ ...m, pss: m[field] }));
  const sum = new Map();
  const add = (key, kb) => sum.set(key, (sum.get(key) || 0) + kb);
  for (let i = 0; i < maps.length; i++) {
    const m = maps[i];
    if (m.pss === 0) continue;
    if (m.name === '[heap]') add('anon: main heap (malloc)', m.pss);
    else if (m.name.startsWith('[')) add(`anon: ${m.name}`, m.pss);
    else if (m.name.startsWith('/memfd:') || m.name.startsWith('/dev/')) add(`shared memory: ${m.name.split(' ')[0]}`, m.pss);
    else if (m.name) add(`file: ${path.basename(m.name).replace(/\.so[.0-9]*$/, '.so')}`, m.pss);
    else {
      // Anonymous: an arena is rw pages at a 64 MiB boundary followed by its reserved rest; a stack follows
      // a guard page and is 8 MiB or less.
      const prev = maps[i - 1];
      const next = maps[i + 1];
      const atArena = (m.start % BigInt(ARENA_KB * 1024)) === 0n && next && next.perms.startsWith('---') &&
        !next.name && m.size + next.size === ARENA_KB;
      const stack = prev && prev.perms.startsWith('---') && !prev.name && prev.end === m.start && m.size <= 8 * 1024 + 4;
      if (atArena) add('anon: other malloc arenas (one per thread that allocates, up to 8 per core)', m.pss);
      else if (stack) add('anon: thread stacks', m.pss);
      else add('anon: other (mmap blocks, GLib/JS allocators)', m.pss);
    }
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

module.exports = { groups, report, totalDifference };
