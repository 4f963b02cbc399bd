'use strict';
// Shared set-up of the reader benchmarks: fixture server, stand-in core, browser, and a measuring copy of
// the reader that hands its table functions to the benchmark. The shipped script exposes nothing; the
// copy differs from it only by that one line.
const { launchBrowser } = require('../../tests/browser/chromium.js');
const { startFixtureServer } = require('../../tests/reader/helpers/fixture-server.js');
const { startMockCore } = require('../../tests/reader/helpers/mock-core.js');
const { READER, PAGE_PART, startupScript } = require('../../tests/reader/helpers/reader.js');

const KANCA_SATIRI = '  _kancaKur();\n';

function olcumKopyasi() {
  if (!READER.includes(KANCA_SATIRI)) throw new Error('okuyucunun başlangıç satırı bulunamadı');
  return READER.replace(KANCA_SATIRI, '  window.__olcum = { extract: extract, pickDataTable: pickDataTable, ' +
    'tableToObjects: tableToObjects, tumunuGosterVeBekle: tumunuGosterVeBekle, TUR_KURALI: TUR_KURALI, ' +
    'turuGonder: turuGonder };\n' +
    KANCA_SATIRI);
}

async function kur() {
  const portal = await startFixtureServer();
  const core = await startMockCore();
  const browser = await launchBrowser();
  async function sayfa({ olcum = false } = {}) {
    const context = await browser.newContext({ viewport: { width: 1180, height: 820 } });
    // The page-world part first, as the shell adds it; the reader here runs in the page's world too, so the
    // measuring copy can hand its functions to the benchmark.
    await context.addInitScript({ content: PAGE_PART });
    await context.addInitScript({ content: startupScript(core.port, core.durum.token, olcum ? olcumKopyasi() : READER) });
    return { context, page: await context.newPage() };
  }
  async function kapat() {
    await browser.close();
    await portal.close();
    await core.close();
  }
  return { portal, core, sayfa, kapat };
}

function ozet(sureler) {
  const s = [...sureler].sort((a, b) => a - b);
  const orta = s[Math.floor(s.length / 2)];
  return `ortanca ${orta.toFixed(1)} ms, en iyi ${s[0].toFixed(1)} ms, en kötü ${s[s.length - 1].toFixed(1)} ms (${s.length} ölçüm)`;
}

module.exports = { kur, ozet };
