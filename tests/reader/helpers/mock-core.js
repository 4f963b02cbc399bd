'use strict';
// A small stand-in for the core, as far as the reader talks to it through the shell (helpers/relay.js):
// checks the window token, answers no web origin (no CORS headers: pages never call it), hands out queued
// commands once and records every call.
const http = require('node:http');
const { EventEmitter } = require('node:events');

const TOKEN_HEADER = 'x-mrv-uyap';

function startMockCore({ token = 'pencere-jetonu' } = {}) {
  const olaylar = new EventEmitter();
  const kayitlar = [];
  const durum = {
    token,
    kokenler: [], // the portal origins the window may work on, as the shell hands them to the reader
    mod: 'gozlemci', // or 'cekim'; null answers the mode call with a failure
    komutlar: [], // each GET /uyap/komut takes the first one
    profil: {}, // reply of GET /uyap/profil
    talimatlar: new Map(), // package id → filing instruction
    dosyalar: new Map(), // path → Buffer served to the file fetch
    // reply for POST /uyap/veri: function(body) → {status, json} ({status, metin} for a raw text body) or a
    // promise of it
    veri: (govde) => ({ status: 200, json: { read: govde.items.length, saved: govde.items.length } }),
    // reply for POST /uyap/evrak-bilinen: function(body) → {status, json}
    evrakBilinen: () => ({ status: 200, json: { ok: true, bilinen: [] } }),
  };

  function json(res, status, nesne) {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(nesne));
  }

  async function yanit(req, yol, govde) {
    if (req.method === 'GET' && yol === '/uyap/mod') {
      return durum.mod === null ? { status: 503, json: { detail: 'kasa kilitli' } } : { status: 200, json: { mod: durum.mod } };
    }
    if (req.method === 'GET' && yol === '/uyap/komut') {
      return { status: 200, json: durum.komutlar.length ? durum.komutlar.shift() : {} };
    }
    if (req.method === 'GET' && yol === '/uyap/profil') return { status: 200, json: durum.profil };
    if (req.method === 'POST' && yol === '/uyap/veri') return durum.veri(govde);
    if (req.method === 'POST' && yol === '/uyap/is-sonuc') return { status: 200, json: { ok: true } };
    if (req.method === 'POST' && yol === '/uyap/gozlem/kayit') return { status: 200, json: { ok: true } };
    if (req.method === 'POST' && yol === '/uyap/evrak-bilinen') return durum.evrakBilinen(govde);
    if (req.method === 'POST' && yol === '/uyap/evrak-indir') return { status: 200, json: { ok: true } };
    const talimat = /^\/uyap\/evrak\/([^/]+)\/talimat$/.exec(yol);
    if (req.method === 'GET' && talimat) {
      const t = durum.talimatlar.get(decodeURIComponent(talimat[1]));
      return t ? { status: 200, json: t } : { status: 404, json: { detail: 'paket yok' } };
    }
    if (req.method === 'GET' && durum.dosyalar.has(yol)) return { status: 200, bytes: durum.dosyalar.get(yol) };
    return { status: 404, json: { detail: 'bilinmeyen uç' } };
  }

  const server = http.createServer((req, res) => {
    // When the request reached the core, before its body: the benchmarks tell the transfer from the rest.
    const gelis = Date.now();
    const parcalar = [];
    req.on('data', (p) => parcalar.push(p));
    req.on('end', async () => {
      const yol = new URL(req.url, 'http://x').pathname;
      const ham = Buffer.concat(parcalar).toString('utf8');
      let govde = null;
      try { govde = ham ? JSON.parse(ham) : null; } catch { govde = ham; }
      const kayit = {
        method: req.method, yol, govde, origin: req.headers.origin || null,
        jetonDogru: req.headers[TOKEN_HEADER] === durum.token, tip: req.headers['content-type'] || null,
        bayt: Buffer.byteLength(ham), gelis, zaman: Date.now(),
      };
      kayitlar.push(kayit);
      olaylar.emit('kayit', kayit);
      if (!kayit.jetonDogru) { json(res, 403, { detail: 'Pencere jetonu geçersiz' }); return; }
      try {
        const c = await yanit(req, yol, govde);
        if (res.destroyed) return;
        if (c.bytes) {
          res.writeHead(c.status, { 'Content-Type': 'application/octet-stream' });
          res.end(c.bytes);
        } else if (typeof c.metin === 'string') {
          res.writeHead(c.status, { 'Content-Type': 'text/plain; charset=utf-8' });
          res.end(c.metin);
        } else json(res, c.status, c.json);
      } catch (e) {
        if (!res.destroyed) json(res, 500, { detail: String(e && e.message) });
      }
    });
  });

  // Resolves with the first recorded call (past or future) that satisfies the test.
  function bekle(test, { sure = 10000, aciklama = 'çağrı' } = {}) {
    const var_ = kayitlar.find(test);
    if (var_) return Promise.resolve(var_);
    return new Promise((resolve, reject) => {
      const dinle = (k) => {
        if (!test(k)) return;
        clearTimeout(zaman);
        olaylar.off('kayit', dinle);
        resolve(k);
      };
      const zaman = setTimeout(() => {
        olaylar.off('kayit', dinle);
        reject(new Error(`Çekirdek ${aciklama} almadı`));
      }, sure);
      olaylar.on('kayit', dinle);
    });
  }

  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      server.unref();
      const port = server.address().port;
      resolve({
        port,
        origin: `http://127.0.0.1:${port}`,
        durum,
        kayitlar,
        bekle,
        cagrilar: (yol, method) => kayitlar.filter((k) => k.yol === yol && (!method || k.method === method)),
        veriler: (kind) => kayitlar.filter((k) => k.yol === '/uyap/veri' && (!kind || (k.govde && k.govde.kind === kind))),
        isSonuclari: (tur) => kayitlar.filter((k) => k.yol === '/uyap/is-sonuc' && (!tur || k.govde.tur === tur)),
        sifirla: () => { kayitlar.length = 0; },
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
      });
    });
  });
}

module.exports = { startMockCore };
