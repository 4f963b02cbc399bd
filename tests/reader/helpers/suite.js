'use strict';
// What the reader test files set up alike: one browser and one fixture server for the file (and a second
// server, another origin, when asked), a fresh stand-in core for each test, and the test's browser context
// closed after it. The returned object holds them; a test puts the context and page it opens there.
const { before, after, beforeEach, afterEach } = require('node:test');
const { launchBrowser } = require('../../browser/chromium.js');
const { startFixtureServer } = require('./fixture-server.js');
const { startMockCore } = require('./mock-core.js');

// mod: the work mode the core reports ('cekim' lets commands run); cekirdek: the stand-in core's options;
// yabanci: a second fixture server;
// tarayici: extra browser arguments; dosyaBasi / dosyaSonu / testBasi: the file's own additions, given the
// object, after the shared set-up of the file or test and after the file's shared tear-down.
function okuyucuOrtami({ mod, cekirdek, yabanci = false, tarayici = [], dosyaBasi, dosyaSonu, testBasi } = {}) {
  const ortam = { browser: null, portal: null, yabanci: null, core: null, context: null, page: null };
  before(async () => {
    ortam.browser = await launchBrowser(tarayici);
    ortam.portal = await startFixtureServer();
    if (yabanci) ortam.yabanci = await startFixtureServer();
    if (dosyaBasi) await dosyaBasi(ortam);
  });
  after(async () => {
    await ortam.browser.close();
    await ortam.portal.close();
    if (ortam.yabanci) await ortam.yabanci.close();
    if (dosyaSonu) await dosyaSonu(ortam);
  });
  beforeEach(async () => {
    ortam.core = await startMockCore(cekirdek);
    // The portal's origin, also under the name the observer tests give it (helpers/observer.js); never
    // the second server's.
    ortam.core.durum.kokenler = [ortam.portal.origin, `http://portal.test:${new URL(ortam.portal.origin).port}`];
    if (mod) ortam.core.durum.mod = mod;
    if (testBasi) await testBasi(ortam);
  });
  afterEach(async () => {
    if (ortam.context) await ortam.context.close();
    ortam.context = null;
    ortam.page = null;
    await ortam.core.close();
  });
  return ortam;
}

module.exports = { okuyucuOrtami };
