'use strict';
// Test bench for the local vault page: serves the assembled index.html from a loopback server with the exact content
// security policy the shell sends, stands in for the core with request routing, and optionally places a
// recording stub of the shell bridge in the page. The page runs on the browser's fake clock.
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser } = require('../browser/chromium.js');
const { policyFor, UI_DIR } = require('../browser/csp.js');

const CEKIRDEK_TABANI = 'http://127.0.0.1:8791';
// The page's words for a request whose outcome nobody knows (a lost answer, a time-out, an answer without
// its proof), and what it adds when that request carried the card PIN.
const SONUC_BILINMIYOR = 'İşlemin sonucu bilinmiyor: çekirdekten sonucu gösteren bir yanıt gelmedi; kasanın durumu yeniden okunuyor.';
const BILINMIYOR_PIN = SONUC_BILINMIYOR + ' PIN karta ulaşmış olabilir: tekrar denemeden önce durumun yenilenmesini bekleyin.';
const BASLANGIC_ZAMANI = new Date('2024-04-01T09:00:00Z');
const ASILI = Symbol('asili'); // the core never answers this request
const KOPUK = Symbol('kopuk'); // the connection is refused
const BEKLET = Symbol('beklet');

// An answer the test releases by hand: the request waits, counted as held on purpose, until
// `birak(cevap)` gives the answer (anything `ayarla` takes).
function bekletilen() {
  let coz;
  const soz = new Promise((c) => { coz = c; });
  return { [BEKLET]: soz, birak: (cevap) => coz(cevap) };
}

// ---- Page server ---------------------------------------------------------------------------------

function sayfaSunucusu() {
  const sunucu = http.createServer((istek, yanit) => {
    const yol = new URL(istek.url, 'http://127.0.0.1').pathname;
    if (istek.method !== 'GET' || yol !== '/index.html') {
      yanit.writeHead(404, { 'Content-Type': 'text/plain' });
      yanit.end('yok');
      return;
    }
    const html = fs.readFileSync(path.join(UI_DIR, 'index.html'));
    yanit.writeHead(200, {
      'Content-Type': 'text/html; charset=utf-8',
      'Content-Security-Policy': policyFor('index.html'),
      'Cache-Control': 'no-store',
    });
    yanit.end(html);
  });
  return new Promise((coz) => {
    sunucu.listen(0, '127.0.0.1', () => {
      sunucu.unref();
      const port = sunucu.address().port;
      coz({
        port,
        adres: `http://127.0.0.1:${port}/index.html`,
        kapat: () => new Promise((c) => sunucu.close(() => c())),
      });
    });
  });
}

// ---- Stand-in core ---------------------------------------------------------------------------------

const VARSAYILAN_SAGLIK = { configured: true, unlocked: false, web_mode: 'yerel', pair_token: 'esle-1', version: '1.2.175' };

class SahteCekirdek {
  constructor() {
    this.istekler = [];
    this.yanitlar = new Map();
    this.asililar = [];
    this.asiliSiralar = new Set();
    this.ayarla('GET /health', { ...VARSAYILAN_SAGLIK });
    this.ayarla('GET /eimza5975/durum', { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' });
  }

  // anahtar: "METHOD /path"; cevap: a body object (status 200), {durum, govde}, a function of the
  // recorded request returning one of these, ASILI or KOPUK.
  ayarla(anahtar, cevap) {
    this.yanitlar.set(anahtar, cevap);
  }

  saglik(alanlar) {
    this.ayarla('GET /health', { ...VARSAYILAN_SAGLIK, ...alanlar });
  }

  durum(d) {
    this.ayarla('GET /eimza5975/durum', d);
  }

  istekleri(yontem, yol) {
    return this.istekler.filter((i) => i.yontem === yontem && i.yol === yol);
  }

  async isle(route) {
    const req = route.request();
    const url = new URL(req.url());
    let govde = req.postData();
    try { govde = govde ? JSON.parse(govde) : null; } catch { /* keep raw */ }
    const kayit = {
      yontem: req.method(),
      yol: url.pathname,
      sorgu: url.search,
      port: url.port,
      basliklar: req.headers(),
      govde,
      govdeBaytlari: req.postDataBuffer(), // an upload's exact bytes (null without a body)
    };
    kayit.sira = kayit.basliklar['x-test-sira'];
    this.istekler.push(kayit);
    let cevap = this.yanitlar.get(`${kayit.yontem} ${kayit.yol}`);
    if (typeof cevap === 'function') cevap = cevap(kayit);
    if (cevap && cevap[BEKLET]) {
      this.asiliSiralar.add(kayit.sira);
      cevap = await cevap[BEKLET];
      this.asiliSiralar.delete(kayit.sira);
    }
    if (cevap === ASILI) {
      this.asililar.push({ route, sira: kayit.sira });
      this.asiliSiralar.add(kayit.sira);
      return;
    }
    try {
      if (cevap === KOPUK) {
        await route.abort('connectionrefused');
        return;
      }
      let durum = 200;
      let veri = cevap;
      if (cevap === undefined) { durum = 404; veri = { detail: 'Not Found' }; }
      else if (cevap && typeof cevap === 'object' && 'durum' in cevap && 'govde' in cevap) { durum = cevap.durum; veri = cevap.govde; }
      await route.fulfill({
        status: durum,
        headers: { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' },
        body: typeof veri === 'string' ? veri : JSON.stringify(veri),
      });
    } catch { /* the page went away or aborted the request */ }
  }

  // Answers the oldest held request (`yanit` as for route.fulfill). From then on it is no longer held:
  // sakin() waits for the page to take the answer and for all that it leads to.
  async asiliyiYanitla(yanit) {
    const { route, sira } = this.asililar.shift();
    this.asiliSiralar.delete(sira);
    await route.fulfill(yanit);
  }

  async asililariBirak() {
    const r = this.asililar.splice(0);
    r.forEach((x) => this.asiliSiralar.delete(x.sira));
    await Promise.all(r.map((x) => x.route.abort('connectionrefused').catch(() => {})));
  }
}

// ---- Shell bridge stub -------------------------------------------------------------------------------

// Runs in the page before its scripts. `yanitlar`: command → {deger} | {hata} | {asili: true}; `yok`:
// no bridge at all (a plain browser). A test may replace the setting for the next loads of the tab
// through sessionStorage, so that one context serves several bridge set-ups.
function kopruKur(ilkAyar) {
  let ayar = ilkAyar;
  try {
    const kayit = sessionStorage.getItem('__kopruAyar');
    if (kayit) ayar = JSON.parse(kayit);
  } catch { /* opaque origins have no storage */ }
  if (ayar.yok) return;
  const cagrilar = [];
  window.__kopruCagrilari = cagrilar;
  window.__kopruYanit = ayar.yanitlar;
  window.__KABUK__ = {
    core: {
      invoke(komut, args) {
        cagrilar.push({ komut, args: args === undefined ? null : JSON.parse(JSON.stringify(args)) });
        const y = window.__kopruYanit[komut];
        if (!y) return Promise.resolve(null);
        if (y.asili) return new Promise(() => {});
        if ('hata' in y) return Promise.reject(y.hata);
        return Promise.resolve(y.deger);
      },
    },
    event: { listen() { return Promise.resolve(() => {}); } },
    app: { getVersion() { return Promise.resolve('1.2.175'); } },
  };
}

// Runs in the page before its scripts: records policy violations and window openings, and tags every
// fetch so that the bench knows exactly which requests the page still waits for.
function gozlemciKur() {
  window.__cspIhlalleri = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__cspIhlalleri.push(`${e.violatedDirective} ${e.blockedURI}`);
  });
  window.__acilanlar = [];
  window.open = (adres) => { window.__acilanlar.push(String(adres)); return null; };

  const asilFetch = window.fetch.bind(window);
  const bekleyen = new Set();
  let sira = 0;
  window.__bekleyenIstekler = () => [...bekleyen];
  window.fetch = function (girdi, ayar) {
    const id = String(++sira);
    const yeni = { ...(ayar || {}) };
    yeni.headers = { ...((ayar && ayar.headers) || {}), 'X-Test-Sira': id };
    bekleyen.add(id);
    const bitir = () => { bekleyen.delete(id); };
    return asilFetch(girdi, yeni).then((r) => {
      // The request counts as done once its body has been read (the page always reads it).
      const text = r.text.bind(r);
      r.text = () => text().finally(bitir);
      return r;
    }, (e) => { bitir(); throw e; });
  };
}

const VARSAYILAN_KOPRU = {
  agent_taban: { deger: CEKIRDEK_TABANI },
  cekirdek_tani: { deger: { not: '', gunluk_yolu: '', gunluk: [] } },
};

// kopru: false for no bridge, else the command answers that differ from the defaults.
function kopruAyari(kopru) {
  if (kopru === false) return { yok: true };
  return { yanitlar: { ...VARSAYILAN_KOPRU, ...(kopru || {}) } };
}

// ---- Session -------------------------------------------------------------------------------------------

class Oturum {
  constructor(page, context) {
    this.page = page;
    this.context = context;
    this.cekirdek = new SahteCekirdek();
  }

  // Loads the page anew against a fresh stand-in core. secenekler: saglik (health fields), durum
  // (lock-screen status), sorgu (query string), hazirla(cekirdek) before loading, kopru (false for no
  // bridge, or command answers of the bridge stub; kept for later loads).
  async yukle(secenekler = {}) {
    await this.cekirdek.asililariBirak();
    if ('kopru' in secenekler && this.page.url().startsWith(this.adres)) {
      await this.page.evaluate((a) => sessionStorage.setItem('__kopruAyar', JSON.stringify(a)), kopruAyari(secenekler.kopru));
    }
    const cekirdek = new SahteCekirdek();
    if (secenekler.saglik) cekirdek.saglik(secenekler.saglik);
    if (secenekler.durum !== undefined) cekirdek.durum(secenekler.durum);
    if (secenekler.hazirla) secenekler.hazirla(cekirdek);
    this.cekirdek = cekirdek;
    await this.page.goto(this.adres + (secenekler.sorgu || ''));
    await this.sakin();
    return this;
  }

  // Waits until every request the page still waits for is one the stand-in core holds on purpose. The
  // check runs as a task of its own, so the page's pending microtasks have run before it: a response
  // and every request it leads to start in one microtask checkpoint (the page reads each body before
  // going on, the bridge stub answers at once), and the paused clock starts nothing by itself.
  async sakin() {
    for (let i = 0; i < 5000; i++) {
      const bekleyen = await this.page.evaluate(() => window.__bekleyenIstekler());
      if (bekleyen.every((id) => this.cekirdek.asiliSiralar.has(id))) return;
      await new Promise((r) => setTimeout(r, 2));
    }
    throw new Error('the page kept waiting for the core');
  }

  // Advances the fake clock by `ms` and lets the page finish what the timers started.
  async ilerle(ms) {
    await this.page.clock.runFor(ms);
    await this.sakin();
  }

  // n refresh cycles of 3 s each.
  async cevrim(n = 1) {
    for (let i = 0; i < n; i++) await this.ilerle(3000);
  }

  metin(id) {
    return this.page.evaluate((x) => { const e = document.getElementById(x); return e ? e.textContent : null; }, id);
  }

  gorunurMu(id) {
    return this.page.evaluate((x) => {
      const e = document.getElementById(x);
      return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    }, id);
  }

  etkinMi(id) {
    return this.page.evaluate((x) => !document.getElementById(x).disabled, id);
  }

  deger(ifade, arg) {
    return this.page.evaluate(ifade, arg);
  }

  kopruCagrilari(komut) {
    return this.page.evaluate((k) => (window.__kopruCagrilari || []).filter((c) => !k || c.komut === k), komut);
  }

  kopruYanit(komut, y) {
    return this.page.evaluate(([k, v]) => { window.__kopruYanit[k] = v; }, [komut, y]);
  }

  ekran() {
    return this.page.evaluate(() => ['setup', 'unlock', 'opened', 'passiveWarn']
      .filter((id) => document.getElementById(id).style.display === 'block'));
  }

  async kapat() {
    await this.cekirdek.asililariBirak();
    await this.context.close();
  }
}

// One browser and one page server per test file; a fresh context per test.
function sayfaTezgahi() {
  let tarayici = null;
  let sunucu = null;
  return {
    async baslat() {
      tarayici = await launchBrowser();
      sunucu = await sayfaSunucusu();
    },
    async bitir() {
      if (tarayici) await tarayici.close();
      if (sunucu) await sunucu.kapat();
    },
    get sunucu() { return sunucu; },
    // secenekler: zamanDilimi, saat (Date), betik (an extra script run before the page's own), and
    // what `yukle` takes. The clock is paused: time moves only when a test moves it.
    async ac(secenekler = {}) {
      const context = await tarayici.newContext({
        viewport: { width: 460, height: 620 },
        timezoneId: secenekler.zamanDilimi || 'Europe/Berlin',
        locale: 'tr-TR',
      });
      const page = await context.newPage();
      const oturum = new Oturum(page, context);
      oturum.adres = sunucu.adres;
      await context.route((u) => u.hostname === '127.0.0.1' && Number(u.port) >= 8791 && Number(u.port) <= 8799,
        (route) => oturum.cekirdek.isle(route));
      await context.addInitScript(gozlemciKur);
      await context.addInitScript(kopruKur, kopruAyari(secenekler.kopru));
      if (secenekler.betik) await context.addInitScript(secenekler.betik);
      const saat = secenekler.saat || BASLANGIC_ZAMANI;
      await page.clock.install({ time: saat });
      await page.clock.pauseAt(saat.getTime() + 1000);
      return oturum.yukle(secenekler);
    },
  };
}

module.exports = { sayfaTezgahi, SahteCekirdek, ASILI, KOPUK, bekletilen, CEKIRDEK_TABANI, BASLANGIC_ZAMANI, SONUC_BILINMIYOR, BILINMIYOR_PIN };
