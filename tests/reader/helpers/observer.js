'use strict';
// Opens pages the way the shell's UYAP window does when it runs with the observer switched on: the observer
// and the page-world part in the page's world, the configuration line and the reader in the reader's own
// world, in every frame before the page's scripts.
// Also a small service that plays both a portal back end and the local signing service, recording what the
// page sent it.
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const { UI_DIR } = require('../../browser/csp.js');
const { PAGE_PART, readerPage, until } = require('./reader.js');

const OBSERVER = fs.readFileSync(path.join(UI_DIR, 'uyap-gozlem.js'), 'utf8');
// Names under .test resolve to 127.0.0.1 in the test browser, so a page can call an address the observer
// takes for a remote server ("portal.test") and one it takes for this computer ("127.0.0.1").
const HOST_RULES = '--host-resolver-rules=MAP *.test 127.0.0.1';

// The observer in the page's world ahead of the page-world part, the reader (told to relay the observer's
// records) in its own world. cfg: false leaves the reader without its configuration, so nothing is relayed;
// ekYollar as for readerPage.
async function gozlemSayfasi(browser, core, { clock = false, injections = 1, cfg = true, ekYollar } = {}) {
  const { context, page } = await readerPage(browser, core, {
    clock, injections, cfg, ekYollar, gozlem: true, sayfaBetigi: OBSERVER + '\n' + PAGE_PART,
  });
  const hatalar = [];
  page.on('pageerror', (e) => hatalar.push(e));
  // Batches on their way to the core: a test that flushes waits for all of them, including a batch a timer
  // or a full queue sent a moment earlier.
  const yolda = new Set();
  let gorulen = 0;
  const parti = (k) => k.yol === '/uyap/gozlem/kayit' && k.method === 'POST';
  if (page.__mrvAjan) {
    page.__mrvAjan.on('mesaj', (k) => { if (parti(k)) { yolda.add(k); gorulen++; } });
    page.__mrvAjan.on('yanit', (k) => yolda.delete(k));
  }
  page.gozlemBosalt = async () => {
    const once = gorulen;
    const giden = await page.evaluate(() => window.MvGozlem.bosalt());
    await until(() => (giden === 0 || gorulen > once) && yolda.size === 0, { aciklama: 'gözlem partileri' });
  };
  return { context, page, hatalar };
}

// Every record the core received, in order.
function gozlemKayitlari(core) {
  return core.cagrilar('/uyap/gozlem/kayit', 'POST').flatMap((k) => (k.govde && k.govde.kayitlar) || []);
}

// A text frame from the server (never masked).
function metinCercevesi(metin) {
  const veri = Buffer.from(metin);
  const bas = veri.length < 126 ? Buffer.from([0x81, veri.length])
    : Buffer.from([0x81, 126, veri.length >> 8, veri.length & 0xff]);
  return Buffer.concat([bas, veri]);
}

// Reads the client's frames (always masked) as they arrive; text frames go to `mesaj`, a close ends the
// socket. Frames over 64 KB are not needed here.
function soketCoz(soket, mesaj) {
  let birikim = Buffer.alloc(0);
  soket.on('data', (parca) => {
    birikim = Buffer.concat([birikim, parca]);
    for (;;) {
      if (birikim.length < 2) return;
      const kod = birikim[0] & 0x0f;
      let boy = birikim[1] & 0x7f;
      let bas = 2;
      if (boy === 126) {
        if (birikim.length < 4) return;
        boy = birikim.readUInt16BE(2);
        bas = 4;
      }
      if (birikim.length < bas + 4 + boy) return;
      const maske = birikim.subarray(bas, bas + 4);
      const veri = Buffer.from(birikim.subarray(bas + 4, bas + 4 + boy)).map((b, i) => b ^ maske[i % 4]);
      birikim = birikim.subarray(bas + 4 + boy);
      if (kod === 1) mesaj(veri.toString());
      if (kod === 8) { soket.end(Buffer.from([0x88, 0])); return; }
    }
  });
}

// Answers every path with a small JSON document (CORS for any origin) and records the requests as they
// arrived: method, path, headers and raw body. A web socket on any path answers each text message with
// `soketYaniti(message)`.
function startServis({ soketYaniti = (m) => JSON.stringify({ gelen: m.length }) } = {}) {
  const istekler = [];
  const yanitlar = new Map(); // path → {durum, tip, govde}
  const server = http.createServer((req, res) => {
    const parcalar = [];
    req.on('data', (p) => parcalar.push(p));
    req.on('end', () => {
      const yol = new URL(req.url, 'http://x').pathname;
      if (req.headers.origin) res.setHeader('Access-Control-Allow-Origin', req.headers.origin);
      if (req.method === 'OPTIONS') {
        res.setHeader('Access-Control-Allow-Methods', 'GET, POST, OPTIONS');
        res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] || '');
        res.setHeader('Access-Control-Allow-Private-Network', 'true');
        res.writeHead(204);
        res.end();
        return;
      }
      istekler.push({ method: req.method, yol, host: req.headers.host, headers: req.headers, govde: Buffer.concat(parcalar) });
      const y = yanitlar.get(yol) || { durum: 200, tip: 'application/json', govde: JSON.stringify({ ok: true, yol }) };
      res.writeHead(y.durum, { 'Content-Type': y.tip });
      res.end(y.govde);
    });
  });
  server.on('upgrade', (req, soket) => {
    const kabul = crypto.createHash('sha1')
      .update(req.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    const protokol = (req.headers['sec-websocket-protocol'] || '').split(',')[0].trim();
    soket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${kabul}\r\n` + (protokol ? `Sec-WebSocket-Protocol: ${protokol}\r\n` : '') + '\r\n');
    soketCoz(soket, (m) => soket.write(metinCercevesi(soketYaniti(m))));
    soket.on('error', () => {});
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.unref();
      const port = server.address().port;
      resolve({
        port, istekler, yanitlar,
        yerel: (p) => `http://127.0.0.1:${port}${p}`,
        uzak: (p) => `http://api.portal.test:${port}${p}`,
        soketYerel: (p) => `ws://127.0.0.1:${port}${p}`,
        soketUzak: (p) => `ws://soket.portal.test:${port}${p}`,
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }),
      });
    });
  });
}

module.exports = { OBSERVER, HOST_RULES, gozlemSayfasi, gozlemKayitlari, startServis };
