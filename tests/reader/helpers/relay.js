'use strict';
// The shell's part in the reader's calls to the core, played for the test browser: a stand-in for the
// message handler `mrvAjan` of the reader's world (ui/reader/README.md). In the reader's world of every frame
// a small shim defines window.webkit.messageHandlers.mrvAjan.postMessage, which hands each message to Node
// through a DevTools binding of that world and returns a promise. Node checks the message as the shell does
// (sender frame and origin, method and route, body size), adds the window token, calls the stand-in core over
// HTTP and answers into the same world: { status, govde } for any HTTP answer, a rejection with a text for a
// refused message or a core it could not reach. Each message is recorded, with its refusal if any.
const http = require('node:http');
const { EventEmitter } = require('node:events');
const { WORLD, oturum, dunyayaEkle } = require('./world.js');

const BAG = '__mrvAjanBagi';
const TOKEN_HEADER = 'X-MRV-Uyap';
const MIB = 1024 * 1024;

// The prepared package's file, fetched by the filing form at the path the filing instruction names; the shell
// hands its bytes over as base64 text.
const PAKET_YOLU = ['GET', /^\/uyap\/evrak\/([^/]+)\/dosya$/];
// The routes the shell lets through: method, path. A talimat or package path has one URL-encoded segment.
const YOLLAR = [
  ['GET', '/uyap/mod'], ['GET', '/uyap/komut'], ['GET', '/uyap/profil'], ['GET', /^\/uyap\/evrak\/([^/]+)\/talimat$/],
  PAKET_YOLU, ['POST', '/uyap/is-sonuc'], ['POST', '/uyap/evrak-indir'], ['POST', '/uyap/evrak-bilinen'], ['POST', '/uyap/veri'],
  ['POST', '/uyap/gozlem/kayit'],
];
const GOVDE_AZAMI = { '/uyap/evrak-indir': 40 * MIB };
const GOVDE_VARSAYILAN_AZAMI = 8 * MIB;

// A path segment that stays one segment however it is decoded.
function tekParca(parca) {
  let cozulen;
  try { cozulen = decodeURIComponent(parca); } catch { return false; }
  return /^[A-Za-z0-9\-._~%!$&'()*+,;=:@]+$/.test(parca) && !/[/\\]/.test(cozulen) && cozulen !== '.' && cozulen !== '..';
}

function yolUyar(desen, yol) {
  if (typeof desen === 'string') return desen === yol;
  const m = desen.exec(yol);
  return !!m && m.slice(1).every(tekParca);
}

// Why the shell would refuse the message, or null. ekYollar: [method, path or pattern] a test adds.
function redNedeni(mesaj, gonderen, { kokenler, token, ekYollar }) {
  if (!gonderen.ust) return 'gönderen üst çerçeve değil';
  let koken;
  try { koken = new URL(gonderen.adres).origin; } catch { koken = null; }
  if (!kokenler.includes(koken)) return 'gönderenin kökeni izinli değil';
  if (!token) return 'pencere jetonu yok';
  if (!mesaj || typeof mesaj !== 'object' || typeof mesaj.yol !== 'string') return 'ileti biçimi geçersiz';
  const { yol, method, govde } = mesaj;
  if (method !== 'GET' && method !== 'POST') return 'yöntem izinli değil';
  if (govde !== undefined && (method !== 'POST' || typeof govde !== 'string')) return 'gövde geçersiz';
  if (!/^\/[^?#]*$/.test(yol) || yol.includes('//') || /(^|\/)\.\.?(\/|$)/.test(yol)) return 'yol izinli değil';
  if (![...YOLLAR, ...ekYollar].some(([m, desen]) => m === method && yolUyar(desen, yol))) return 'yol izinli değil';
  if (govde !== undefined && Buffer.byteLength(govde) > (GOVDE_AZAMI[yol] || GOVDE_VARSAYILAN_AZAMI)) return 'gövde çok büyük';
  return null;
}

// Kept-alive connections, as the shell keeps its own client to the core.
const baglanti = new http.Agent({ keepAlive: true });

// The call the shell makes: the token header, the body's type, the body; resolves to { status, govde }, the
// package's bytes as base64.
function cekirdegeGonder(port, token, { yol, method, govde }) {
  return new Promise((resolve, reject) => {
    const basliklar = { [TOKEN_HEADER]: token };
    if (govde !== undefined) {
      basliklar['Content-Type'] = 'application/json';
      basliklar['Content-Length'] = Buffer.byteLength(govde);
    }
    const istek = http.request({ host: '127.0.0.1', port, path: yol, method, headers: basliklar, agent: baglanti }, (cevap) => {
      const parcalar = [];
      cevap.on('data', (p) => parcalar.push(p));
      const ikili = method === PAKET_YOLU[0] && PAKET_YOLU[1].test(yol);
      cevap.on('end', () => resolve({ status: cevap.statusCode, govde: Buffer.concat(parcalar).toString(ikili ? 'base64' : 'utf8') }));
      cevap.on('error', reject);
    });
    istek.on('error', () => reject(new Error('çekirdeğe ulaşılamadı')));
    istek.end(govde);
  });
}

// Reader's world, before the reader: the handler's stand-in. Each message is also noted by its path in
// window.__mrvGonderilen the moment it is posted, so a test can tell "nothing asked yet" without waiting
// for messages still on their way. It crosses to Node as one line of JSON (the sender and the message
// without its body), a line break and the body text as it is, so a large body is not escaped twice.
const SHIM = `(() => {
  const bag = window.${BAG};
  const bekleyen = new Map();
  let sayac = 0;
  window.__mrvGonderilen = [];
  Object.defineProperty(window, '__mrvAjanYanit', { value: (id, tamam, deger) => {
    const s = bekleyen.get(id);
    if (!s) return;
    bekleyen.delete(id);
    if (tamam) s[0](deger); else s[1](new Error(deger));
  } });
  const postMessage = (mesaj) => new Promise((coz, reddet) => {
    const id = ++sayac;
    const m = mesaj && typeof mesaj === 'object' ? mesaj : {};
    window.__mrvGonderilen.push(String(m.yol));
    bekleyen.set(id, [coz, reddet]);
    const bas = { id, ust: window.top === window.self, adres: location.href, nesne: m === mesaj, yol: m.yol,
      method: m.method, govdeTuru: typeof m.govde };
    bag(JSON.stringify(bas) + '\\n' + (typeof m.govde === 'string' ? m.govde : ''));
  });
  window.webkit = { messageHandlers: { mrvAjan: { postMessage } } };
})();`;

// The message as the shim sent it: the sender and { yol, method, govde } (null for a message that was no
// object; govde left out as the reader left it out, a non-text body kept as its type's name).
function mesajCoz(yuk) {
  const ayrac = yuk.indexOf('\n');
  const bas = JSON.parse(ayrac < 0 ? yuk : yuk.slice(0, ayrac));
  const govde = ayrac < 0 ? '' : yuk.slice(ayrac + 1);
  const mesaj = bas.nesne ? { yol: bas.yol, method: bas.method } : null;
  if (mesaj && bas.govdeTuru === 'string') mesaj.govde = govde;
  else if (mesaj && bas.govdeTuru !== 'undefined') mesaj.govde = { tur: bas.govdeTuru };
  return { id: bas.id, gonderen: { ust: bas.ust, adres: bas.adres }, mesaj };
}

// Installs the stand-in for the page's later documents. kokenler: the allowed portal origins; token: the
// window token the shell holds (taken now, as the shell takes it when it builds the window); ekYollar:
// routes beyond the shell's list. Returns the page's record (also page.__mrvAjan): `mesajlar` (each
// { yol, method, bayt, ust, adres, red, status }), `yolda()` (messages not yet answered), events 'mesaj'
// and 'yanit' with the record, and `reddet`, which a test may set to a function of the message giving a
// refusal text (or null), to play a shell that refuses what its list allows.
async function ajanKur(page, core, { kokenler, token = core.durum.token, ekYollar = [] } = {}) {
  const s = await oturum(page);
  const kayit = new EventEmitter();
  kayit.mesajlar = [];
  let yolda = 0;
  kayit.yolda = () => yolda;
  kayit.reddet = () => null;
  page.__mrvAjan = kayit;
  s.on('Runtime.bindingCalled', async (olay) => {
    if (olay.name !== BAG) return;
    let gelen;
    try { gelen = mesajCoz(olay.payload); } catch { return; }
    const { id, mesaj, gonderen: { ust, adres } } = gelen;
    const m = mesaj || {};
    const k = { yol: m.yol, method: m.method, bayt: typeof m.govde === 'string' ? Buffer.byteLength(m.govde) : 0, ust, adres, red: null, status: null };
    kayit.mesajlar.push(k);
    yolda++;
    kayit.emit('mesaj', k);
    let yanit;
    try {
      const neden = redNedeni(mesaj, { ust, adres }, { kokenler, token, ekYollar }) || kayit.reddet(m);
      if (neden) throw new Error(neden);
      const cevap = await cekirdegeGonder(core.port, token, m);
      k.status = cevap.status;
      yanit = [true, cevap];
    } catch (e) {
      k.red = e.message;
      yanit = [false, e.message];
    }
    try {
      await s.send('Runtime.evaluate', {
        contextId: olay.executionContextId, expression: `window.__mrvAjanYanit(${id}, ${JSON.stringify(yanit[0])}, ${JSON.stringify(yanit[1])})`,
      });
    } catch { /* the document is gone */ }
    yolda--;
    kayit.emit('yanit', k);
  });
  await s.send('Runtime.enable');
  await s.send('Runtime.addBinding', { name: BAG, executionContextName: WORLD });
  await dunyayaEkle(page, SHIM);
  return kayit;
}

module.exports = { ajanKur, cekirdegeGonder, PAKET_YOLU, TOKEN_HEADER };
