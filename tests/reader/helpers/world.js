'use strict';
// The reader's own script world in the test browser. The shell runs the reader in a script world of its own
// (the page's scripts share the document with it, never its objects); Chromium has the same through the
// DevTools protocol: a script added for new documents with a world name runs in an isolated world of that
// name in every frame of the page, and an evaluation can be sent to that world by the same name.
const WORLD = 'lunvar-okuyucu';

// The page's DevTools session, made once per page.
async function oturum(page) {
  if (!page.__mrvOturum) {
    page.__mrvOturum = await page.context().newCDPSession(page);
    await page.__mrvOturum.send('Page.enable');
  }
  return page.__mrvOturum;
}

// Runs `source` in the reader's world of every later document of the page, before the page's scripts.
async function dunyayaEkle(page, source) {
  const s = await oturum(page);
  await s.send('Page.addScriptToEvaluateOnNewDocument', { source, worldName: WORLD });
}

function cerceveKimlikleri(agac, liste = []) {
  liste.push(agac.frame.id);
  for (const alt of agac.childFrames || []) cerceveKimlikleri(alt, liste);
  return liste;
}

async function _calistir(s, frameId, fn, arg) {
  const { executionContextId } = await s.send('Page.createIsolatedWorld', { frameId, worldName: WORLD });
  const r = await s.send('Runtime.evaluate', {
    contextId: executionContextId, expression: `(${fn})(${JSON.stringify(arg)})`, returnByValue: true, awaitPromise: true,
  });
  if (r.exceptionDetails) throw new Error(`okuyucu dünyasında: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

// `fn(arg)` evaluated in the reader's world of the page's top frame; its value comes back as JSON.
async function okuyucuda(page, fn, arg) {
  const s = await oturum(page);
  const { frameTree } = await s.send('Page.getFrameTree');
  return _calistir(s, frameTree.frame.id, fn, arg);
}

// The same in the reader's world of every frame of the page (top frame first).
async function herCercevede(page, fn, arg) {
  const s = await oturum(page);
  const { frameTree } = await s.send('Page.getFrameTree');
  const sonuc = [];
  for (const id of cerceveKimlikleri(frameTree)) sonuc.push(await _calistir(s, id, fn, arg));
  return sonuc;
}

// ---------------------------------------------------------------------------------------------------------
// One clock for both worlds. Playwright's fake clock replaces the timers and Date of the page's main world
// only; the reader's world keeps the real ones. These two halves give the reader's world the page's clock:
// in the reader's world, setTimeout/setInterval/clear* and Date are replaced by calls that ask the main
// world, through synchronous DOM events, to run the timer on the fake clock and to tell the time; when the
// fake timer fires, the main world's half calls back into the reader's world in the same turn. So
// `page.clock.runFor()` moves the reader's timers and the portal's in their true order, as in one world.
// Test scaffolding only: a page could see and forge these events.

// Main world, installed after the fake clock: takes the fake timers at once, before any page script runs.
const SAAT_SAYFA = `(() => {
  const kur = window.setTimeout.bind(window);
  const sil = window.clearTimeout.bind(window);
  const simdi = Date.now.bind(Date);
  const Olay = window.CustomEvent;
  const zamanlayicilar = new Map();
  const gonder = (ad, veri) => document.dispatchEvent(new Olay(ad, { detail: JSON.stringify(veri) }));
  document.addEventListener('mrv-saat-kur', (e) => {
    const { id, ms } = JSON.parse(e.detail);
    zamanlayicilar.set(id, kur(() => { zamanlayicilar.delete(id); gonder('mrv-saat-cal', { id }); }, ms));
    gonder('mrv-saat-tamam', { id });
  });
  document.addEventListener('mrv-saat-sil', (e) => {
    const { id } = JSON.parse(e.detail);
    sil(zamanlayicilar.get(id));
    zamanlayicilar.delete(id);
  });
  document.addEventListener('mrv-saat-sor', () => gonder('mrv-saat-yanit', { simdi: simdi() }));
  gonder('mrv-saat-hazir', {});
})();`;

// Reader's world, before the reader. A timer asked for before the main world's half listens waits for its
// "hazir" and is handed over then.
const SAAT_DUNYA = `(() => {
  const GercekDate = Date;
  const isler = new Map();
  const bekleyen = [];
  let sayac = 0;
  let onay = false;
  let sonSimdi = null;
  const gonder = (ad, veri) => document.dispatchEvent(new CustomEvent(ad, { detail: JSON.stringify(veri) }));
  const dinle = (ad, f) => document.addEventListener(ad, (e) => f(JSON.parse(e.detail)));
  const iste = (id, ms) => {
    onay = false;
    gonder('mrv-saat-kur', { id, ms });
    if (!onay) bekleyen.push([id, ms]);
  };
  dinle('mrv-saat-tamam', () => { onay = true; });
  dinle('mrv-saat-yanit', (v) => { sonSimdi = v.simdi; });
  dinle('mrv-saat-hazir', () => { bekleyen.splice(0).forEach(([id, ms]) => iste(id, ms)); });
  dinle('mrv-saat-cal', ({ id }) => {
    const is = isler.get(id);
    if (!is) return;
    if (is.aralik) iste(id, is.ms);
    else isler.delete(id);
    is.fn(...is.args);
  });
  const zamanla = (aralik) => (fn, ms, ...args) => {
    const id = ++sayac;
    const sure = Math.max(0, Number(ms) || 0);
    isler.set(id, { fn: typeof fn === 'function' ? fn : () => {}, args, ms: sure, aralik });
    iste(id, sure);
    return id;
  };
  const birak = (id) => { if (isler.delete(id)) gonder('mrv-saat-sil', { id }); };
  const simdi = () => {
    sonSimdi = null;
    gonder('mrv-saat-sor', {});
    return sonSimdi === null ? GercekDate.now() : sonSimdi;
  };
  class SaatliDate extends GercekDate {
    constructor(...a) { if (a.length) super(...a); else super(simdi()); }
    static now() { return simdi(); }
  }
  window.setTimeout = zamanla(false);
  window.setInterval = zamanla(true);
  window.clearTimeout = birak;
  window.clearInterval = birak;
  window.Date = SaatliDate;
})();`;

module.exports = { WORLD, oturum, dunyayaEkle, okuyucuda, herCercevede, SAAT_SAYFA, SAAT_DUNYA };
