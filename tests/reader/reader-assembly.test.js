'use strict';
// The reader is one closure assembled from the files of ui/reader/: every file's top-level names share one
// scope, where a second declaration of a name silently replaces the first (a later function wins, a later
// var is overwritten when its file runs). Two sections must never use the same name.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { READER } = require('./helpers/reader.js');

const UI_READER = path.join(__dirname, '..', '..', 'ui', 'reader');
// Top-level statements of the closure are indented by exactly two spaces.
const BILDIRIM = /^ {2}(?:async\s+)?(?:function\s*\*?\s*([A-Za-z_$][\w$]*)|(?:var|let|const)\s+([A-Za-z_$][\w$]*))/gm;

function bildirimler(metin) {
  const adlar = [];
  for (const m of metin.matchAll(BILDIRIM)) adlar.push(m[1] || m[2]);
  return adlar;
}

test('no top-level name of the reader is declared twice, across all its files', () => {
  const sira = fs.readFileSync(path.join(UI_READER, 'order.txt'), 'utf8').split('\n')
    .map((s) => s.trim()).filter((s) => s && !s.startsWith('#'));
  const sahip = new Map();
  const ciftler = [];
  for (const dosya of sira) {
    for (const ad of bildirimler(fs.readFileSync(path.join(UI_READER, dosya), 'utf8'))) {
      if (sahip.has(ad)) ciftler.push(`${ad}: ${sahip.get(ad)} ve ${dosya}`);
      else sahip.set(ad, dosya);
    }
  }
  assert.ok(sahip.size > 50, 'the declarations were found');
  assert.deepEqual(ciftler, []);
});

test('the assembled script is one closure with the same names as its files', () => {
  assert.match(READER, /^\/\/[^\n]*\n(?:\/\/[^\n]*\n)*\(function \(\) \{\n {2}'use strict';/);
  assert.match(READER, /\n\}\)\(\);\n?$/);
  const adlar = bildirimler(READER);
  assert.equal(new Set(adlar).size, adlar.length);
});
