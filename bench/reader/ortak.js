'use strict';
// Shared set-up of the reader benchmarks: fixture server, stand-in core, browser, and a measuring copy of
// the reader that hands its table functions to the benchmark. The shipped script exposes nothing; the
// copy differs from it only by that one line. The reader runs as in the tests: in its own world, its calls
// to the core going through the test harness's stand-in for the shell's message handler
// (tests/reader/helpers/relay.js), not through the shell itself.
const { launchBrowser } = require('../../tests/browser/chromium.js');
const { startFixtureServer } = require('../../tests/reader/helpers/fixture-server.js');
const { startMockCore } = require('../../tests/reader/helpers/mock-core.js');
const { READER, readerPage } = require('../../tests/reader/helpers/reader.js');
const { okuyucuda } = require('../../tests/reader/helpers/world.js');

// Said by every benchmark whose figures hold calls to the core.
const YOL_NOTU = 'çekirdek çağrıları test düzeneğinin kabuk yerine geçen ileti işleyicisinden geçer ' +
  '(DevTools bağı → Node → HTTP), gerçek kabuktan değil';

const KANCA_SATIRI = '  _kancaKur();\n';

function olcumKopyasi() {
  if (!READER.includes(KANCA_SATIRI)) throw new Error('okuyucunun başlangıç satırı bulunamadı');
  return READER.replace(KANCA_SATIRI, '  window.__olcum = { extract: extract, pickDataTable: pickDataTable, ' +
    'tableToObjects: tableToObjects, tumunuGosterVeBekle: tumunuGosterVeBekle, TUR_KURALI: TUR_KURALI, ' +
    'turuGonder: turuGonder, agent: agent };\n' +
    KANCA_SATIRI);
}

async function kur() {
  const portal = await startFixtureServer();
  const core = await startMockCore();
  core.durum.kokenler = [portal.origin];
  const browser = await launchBrowser();
  // The measuring copy's functions are in the reader's world: `olcumde(page, fn, arg)` runs fn there.
  async function sayfa({ olcum = false, betik, clock = false } = {}) {
    return readerPage(browser, core, { clock, betik: betik || (olcum ? olcumKopyasi() : READER) });
  }
  async function kapat() {
    await browser.close();
    await portal.close();
    await core.close();
  }
  return { portal, core, browser, sayfa, kapat };
}

function ozet(sureler) {
  const s = [...sureler].sort((a, b) => a - b);
  const orta = ortanca(s);
  return `ortanca ${orta.toFixed(1)} ms, en iyi ${s[0].toFixed(1)} ms, en kötü ${s[s.length - 1].toFixed(1)} ms (${s.length} ölçüm)`;
}

function ortanca(sureler) {
  const s = [...sureler].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

module.exports = { kur, ozet, ortanca, olcumde: okuyucuda, YOL_NOTU };
