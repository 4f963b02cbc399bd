'use strict';
// The content security policy exactly as the shell serves its embedded pages: the fixed policy plus a
// script-src made of the SHA-256 hashes of the two UYAP scripts (every page) and of the inline scripts of
// index.html (that page only). The shell computes the same hashes at build time.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// The pages as the build assembles them from ui/ (the shell embeds the same files); BUILD_DIR as in
// scripts/build.sh.
const REPO = path.join(__dirname, '..', '..');
const UI_DIR = path.resolve(REPO, process.env.BUILD_DIR || 'build', 'ui');
if (!fs.existsSync(path.join(UI_DIR, 'index.html'))) {
  throw new Error(`${UI_DIR} has no assembled pages: build first (bash scripts/build.sh)`);
}
const BASE_POLICY =
  "default-src 'self'; connect-src 'self' http://127.0.0.1:8791 http://127.0.0.1:8792 " +
  'http://127.0.0.1:8793 http://127.0.0.1:8794 http://127.0.0.1:8795 http://127.0.0.1:8796 ' +
  "http://127.0.0.1:8797 http://127.0.0.1:8798 http://127.0.0.1:8799; style-src 'self' 'unsafe-inline'";
const SCRIPT_FILES = ['uyap-inject.js', 'uyap-gozlem.js'];

function sha256Source(bytes) {
  return `'sha256-${crypto.createHash('sha256').update(bytes).digest('base64')}'`;
}

// Inline scripts are the <script> elements without a src attribute; the hash covers the exact text
// between the tags.
function inlineScripts(html) {
  const out = [];
  const re = /<script(\s[^>]*)?>([\s\S]*?)<\/script>/gi;
  let m;
  while ((m = re.exec(html)) !== null) {
    if (!/\bsrc\s*=/i.test(m[1] || '')) out.push(m[2]);
  }
  return out;
}

function policyFor(pageName, uiDir = UI_DIR) {
  const hashes = SCRIPT_FILES.map((f) => sha256Source(fs.readFileSync(path.join(uiDir, f))));
  if (pageName === 'index.html') {
    const html = fs.readFileSync(path.join(uiDir, 'index.html'), 'utf8');
    for (const s of inlineScripts(html)) hashes.push(sha256Source(Buffer.from(s, 'utf8')));
  }
  return `${BASE_POLICY}; script-src 'self' ${hashes.join(' ')}`;
}

module.exports = { BASE_POLICY, policyFor, inlineScripts, sha256Source, UI_DIR };
