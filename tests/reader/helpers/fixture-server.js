'use strict';
// Static server for the fixture portal pages. Listens on 127.0.0.1 at a port the system picks; a second
// instance gives a second origin (cross-origin frames). Library files come straight from node_modules so the
// fixtures run the real widget libraries.
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..', '..');
const FIXTURES = path.join(__dirname, '..', 'fixtures');
const LIBS = {
  '/lib/jquery/': path.join(ROOT, 'node_modules', 'jquery', 'dist'),
  '/lib/dx/': path.join(ROOT, 'node_modules', 'devextreme-dist'),
  '/lib/dt/': path.join(ROOT, 'node_modules', 'datatables.net', 'js'),
};
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
};

function resolvePath(urlPath) {
  for (const [prefix, dir] of Object.entries(LIBS)) {
    if (urlPath.startsWith(prefix)) return safeJoin(dir, urlPath.slice(prefix.length));
  }
  return safeJoin(FIXTURES, urlPath.replace(/^\/+/, ''));
}

function safeJoin(dir, rel) {
  const full = path.normalize(path.join(dir, decodeURIComponent(rel)));
  return full.startsWith(dir + path.sep) || full === dir ? full : null;
}

// Extra pages can be registered in memory (benchmarks, generated pages): path → html text.
function startFixtureServer() {
  const pages = new Map();
  const handlers = new Map(); // path → function(req, res) for answers a test shapes itself
  const server = http.createServer((req, res) => {
    const urlPath = new URL(req.url, 'http://x').pathname;
    if (urlPath === '/favicon.ico') { res.writeHead(204); res.end(); return; }
    if (handlers.has(urlPath)) { handlers.get(urlPath)(req, res); return; }
    if (pages.has(urlPath)) {
      res.writeHead(200, { 'Content-Type': TYPES['.html'], 'Cache-Control': 'no-store' });
      res.end(pages.get(urlPath));
      return;
    }
    const file = resolvePath(urlPath);
    if (!file) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end('yok'); return; }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'max-age=3600',
      });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      server.unref();
      const origin = `http://127.0.0.1:${server.address().port}`;
      resolve({
        origin,
        url: (p) => origin + p,
        addPage: (p, html) => pages.set(p, html),
        addHandler: (p, fn) => handlers.set(p, fn),
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
      });
    });
  });
}

module.exports = { startFixtureServer };
