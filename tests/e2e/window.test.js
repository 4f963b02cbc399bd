'use strict';
// The main window on a real desktop: hidden at start, shown by the page's hazir or by the safety net, hidden
// by a close request and brought back with the same page by the tray; the tray icon and its items, built
// after the window's first frame.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { startDesktop, startShell, startCoreSim, sidecarCore, artifact } = require('./harness');

const SKIP = require('./harness').skipReason() || false;
const { startServer } = require('./fixture-servers');

const MAIN = 'main';

let desktop;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
});
test.after(async () => {
  if (SKIP) return;
  await desktop.stop();
});

function eventsOf(history, label) {
  return history.filter((e) => e.label === label || e.window === label);
}

async function visible(shell, label) {
  const w = await shell.window(label);
  return w && w.visible;
}

// Evaluates in the main window's page and fails the test on a script error.
async function inPage(shell, script, label = MAIN) {
  const r = await shell.evaluate(label, script);
  assert.ok(r.ok, r.error);
  return r.value;
}

test('the main window starts hidden, appears when its page calls hazir, hides on close and comes back with the same page', { skip: SKIP }, async (t) => {
  // The shell runs the stand-in core beside it as its own; without one, the test starts core-sim itself.
  const core = sidecarCore() ? null : await startCoreSim();
  if (!core && !sidecarCore()) t.diagnostic('core-sim is not built: the page runs without a core');
  const shell = await startShell(desktop);
  t.after(async () => {
    await shell.stop();
    if (core) await core.stop();
  });

  await shell.waitFor(() => visible(shell, MAIN), 'the main window to appear');
  const main = await shell.waitFor(async () => {
    const events = eventsOf(await shell.history(), MAIN);
    const shownAt = events.findIndex((e) => e.what === 'shown');
    const called = events.some((e) => e.what === 'command' && e.name === 'hazir');
    return called && shownAt >= 0 && events.slice(shownAt).some((e) => e.what === 'drawn') && events;
  }, 'hazir and the first frame after showing');
  assert.equal(main[0].what, 'created');
  assert.equal(main[0].visible, false, 'made hidden');
  const hazir = main.findIndex((e) => e.what === 'command' && e.name === 'hazir');
  const shown = main.findIndex((e) => e.what === 'shown');
  assert.ok(hazir > 0, 'the page called hazir');
  // Which came first at start, hazir or the 6-second safety net, depends on how busy the machine is; that
  // hazir itself shows the window is checked below on a hidden window, where no net can interfere.
  assert.ok(shown > 0, 'shown after it was made');
  const drawn = main.findIndex((e, i) => i > shown && e.what === 'drawn');
  assert.ok(drawn > shown);
  t.diagnostic(`process start → hazir → first frame: ${Number(BigInt(main[drawn].t_ns) - shell.started) / 1e6} ms`);

  // The setup (the core launch first of all) starts before the window's first frame; the tray, which the
  // window does not need, is built after it.
  const all = await shell.waitFor(async () => {
    const h = await shell.history();
    return h.some((e) => e.what === 'tray-created') && h;
  }, 'the tray');
  const firstFrame = all.findIndex((e) => e.what === 'drawn' && e.label === MAIN);
  const setupAt = all.findIndex((e) => e.what === 'step' && e.step === 'setup');
  assert.ok(setupAt >= 0 && setupAt < firstFrame, 'setup began before the first frame');
  assert.ok(all.findIndex((e) => e.what === 'tray-created') > firstFrame, 'the tray came after the first frame');

  const w = await shell.window(MAIN);
  assert.equal(w.title, 'Morvena Lunvar');
  assert.equal(w.uri, 'lunvar://localhost/index.html');
  assert.equal(w.content_width, 460);
  assert.equal(w.content_height, 620);
  assert.equal(w.resizable, false);
  // The window manager is told it cannot be resized: its minimum and maximum size are the same.
  const hints = desktop.xprop(w.xid, 'WM_NORMAL_HINTS');
  assert.match(hints, /minimum size: 460 by 620/);
  assert.match(hints, /maximum size: 460 by 620/);
  // The application icon, at the size the shell keeps of it, is the window's icon by the time it is shown.
  assert.match(desktop.xprop(w.xid, '_NET_WM_ICON'), /Icon \(128 x 128\)/);

  // Keep pictures of the window and of the whole screen (with the tray) as artifacts.
  await shell.pageReady(MAIN);
  const grab = await shell.screenGrab(MAIN, artifact('main-window.png'));
  assert.ok(grab.ok, grab.error);
  const snap = await shell.snapshot(MAIN, artifact('main-window-view.png'));
  assert.ok(snap.ok, snap.error);
  desktop.screenshot(artifact('desktop.png'));

  // A close request hides the window; its page lives on.
  await inPage(shell, "window.__e2eIsaret = 'aynı sayfa'; return performance.timeOrigin");
  const origin = await inPage(shell, 'return performance.timeOrigin');
  await shell.close(MAIN);
  await shell.waitFor(async () => !(await visible(shell, MAIN)), 'the main window to hide');
  assert.ok(await shell.window(MAIN), 'hidden, not destroyed');
  const afterClose = eventsOf(await shell.history(), MAIN);
  assert.ok(afterClose.some((e) => e.what === 'close-request' && e.allowed === false));
  assert.ok(!afterClose.some((e) => e.what === 'destroyed'));

  // "Durumu Göster" brings back the same page with its state.
  assert.ok((await shell.trayItem('goster')).ok);
  await shell.waitFor(() => visible(shell, MAIN), 'the main window to come back');
  assert.equal(await inPage(shell, 'return window.__e2eIsaret'), 'aynı sayfa');

  // Hidden again, the window comes back when its page calls hazir, and only then.
  await shell.close(MAIN);
  await shell.waitFor(async () => !(await visible(shell, MAIN)), 'the main window to hide again');
  const hiddenAt = eventsOf(await shell.history(), MAIN).length;
  assert.equal(await inPage(shell, "return window.__KABUK__.core.invoke('hazir')"), null);
  await shell.waitFor(() => visible(shell, MAIN), 'hazir to show the window');
  const later = eventsOf(await shell.history(), MAIN).slice(hiddenAt);
  const called = later.findIndex((e) => e.what === 'command' && e.name === 'hazir');
  assert.ok(called >= 0 && later.findIndex((e) => e.what === 'shown') > called, 'shown by hazir');
  assert.equal(await inPage(shell, 'return performance.timeOrigin'), origin);
  const loads = eventsOf(await shell.history(), MAIN).filter((e) => e.what === 'loaded');
  assert.equal(loads.length, 1, 'never reloaded');
  desktop.screenshot(artifact('desktop-after-goster.png'));

  // "Arka Planda Gizle" hides it again.
  assert.ok((await shell.trayItem('gizle')).ok);
  await shell.waitFor(async () => !(await visible(shell, MAIN)), 'the main window to hide from the tray');
});

test('the embedded page may fetch from the core port but the policy blocks other ports', { skip: SKIP }, async (t) => {
  const core = sidecarCore()
    ? null
    : (await startCoreSim()) || (await startServer({ '/health': { type: 'application/json', body: '{}' } }, 8791));
  const other = await startServer({ '/health': { type: 'application/json', body: '{}' } }, 8800);
  const shell = await startShell(desktop);
  t.after(async () => {
    await shell.stop();
    await other.stop();
    if (core) await core.stop();
  });
  await shell.pageReady(MAIN, 'lunvar://localhost/index.html');
  const result = await inPage(shell, `
    const ihlaller = [];
    document.addEventListener('securitypolicyviolation', (e) => ihlaller.push(e.blockedURI));
    const dene = async (adres) => {
      try { const r = await fetch(adres); return 'izinli ' + r.status; } catch (e) { return 'engellendi'; }
    };
    const cekirdek = await dene('http://127.0.0.1:8791/health');
    const baska = await dene('http://127.0.0.1:8800/health');
    const uzak = await dene('http://example.invalid/');
    await new Promise((r) => setTimeout(r, 0));
    return { cekirdek, baska, uzak, ihlaller };`);
  assert.equal(result.cekirdek, 'izinli 200');
  assert.equal(result.baska, 'engellendi');
  assert.equal(result.uzak, 'engellendi');
  assert.ok(result.ihlaller.some((u) => u.startsWith('http://127.0.0.1:8800')), 'blocked by the policy');
  assert.equal(other.requests.length, 0, 'port 8800 never received the request');
});

// When the net fires is a rule of the shell's clock, tested on a virtual one; here only that it is the net,
// on a real desktop, that shows a window whose page never says it is ready.
test('without hazir the safety net shows the window; minimised counts as not visible', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());

  await shell.waitFor(() => visible(shell, MAIN), 'the safety net to show the window', 20000);
  const main = eventsOf(await shell.history(), MAIN);
  const created = main.find((e) => e.what === 'created');
  const shown = main.find((e) => e.what === 'shown');
  assert.equal(created.visible, false);
  assert.ok(!main.some((e) => e.what === 'command'), 'the page never called hazir');
  assert.ok(BigInt(shown.t_ns) > BigInt(created.t_ns));
  // The net does not wait for the page: on a busy machine it may show the window before the page has
  // loaded, so the page is awaited before it is marked.
  await shell.pageReady(MAIN);
  await inPage(shell, "window.sayfaDurumu.isaret = 'ağ'; return true");

  // Minimised is not visible; "Durumu Göster" brings it back (showing and focusing restores it).
  assert.ok((await shell.minimize(MAIN)).ok);
  await shell.waitFor(async () => (await shell.window(MAIN)).iconified, 'the window manager to minimise it');
  assert.equal((await shell.window(MAIN)).visible, false);
  assert.ok((await shell.trayItem('goster')).ok);
  await shell.waitFor(() => visible(shell, MAIN), 'the window to come back from the tray');
  assert.equal(await inPage(shell, 'return window.sayfaDurumu.isaret'), 'ağ');
});

test('the tray shows the icon with its tooltip and three items, and Çıkış ends the shell with status 0', { skip: SKIP }, async (t) => {
  const shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
  t.after(() => shell.stop());
  // Without a StatusNotifier host on the bus, the icon falls back to the window manager's tray (jwm's dock),
  // where it must really sit, with the tooltip.
  const tray = await shell.waitFor(async () => {
    const r = await shell.tray();
    return r.exists && r.fallback.embedded && r;
  }, 'the tray icon in the dock');
  assert.equal(tray.tooltip, 'Morvena Lunvar');
  assert.equal(tray.title, 'Morvena Lunvar');
  assert.equal(tray.fallback.tooltip, 'Morvena Lunvar');
  assert.equal(tray.active, true);
  assert.deepEqual(tray.items, [
    { id: 'goster', label: 'Durumu Göster' },
    { id: 'gizle', label: 'Arka Planda Gizle' },
    { id: 'cikis', label: 'Çıkış' },
  ]);
  // The icon handed to the tray is the 512 × 512 application icon, written as a PNG.
  const png = fs.readFileSync(tray.icon_file);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.equal(png.readUInt32BE(16), 512);
  assert.equal(png.readUInt32BE(20), 512);

  assert.ok((await shell.trayItem('cikis')).ok);
  const end = await shell.ended;
  assert.deepEqual(end, { code: 0, signal: null });
  assert.match(shell.log(), /kabuk açıldı/);
  assert.ok(!fs.existsSync(tray.icon_file), 'the icon folder is removed at exit');
});
