'use strict';
// A download the portal starts by itself in the UYAP window (a link with `download`): the shell asks where to
// save it, as a browser does, and logs that it asked; nothing is written silently into the user's folders,
// whatever name the page suggests.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startDesktop, startShell, sidecarCore, skipReason, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const LABEL = 'uyap';
const ASKED = 'UYAP penceresinde portalın başlattığı indirme kaydetme yeri soruldu';

let desktop;
let shell;
test.before(async () => {
  if (SKIP) return;
  desktop = await startDesktop();
  shell = await startShell(desktop, { mainPage: 'test/sessiz.html' });
});
test.after(async () => {
  if (SKIP) return;
  await shell.stop();
  await desktop.stop();
});

// Every file under `dir`, as paths relative to it.
function files(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { recursive: true }).filter((f) => fs.statSync(path.join(dir, f)).isFile());
}

test('a download the portal starts asks where to save and writes nothing by itself', { skip: SKIP }, async () => {
  await shell.waitFor(async () => {
    try {
      return (await core('/health')).pair_token;
    } catch (e) {
      return false;
    }
  }, 'the shell\'s core');
  await core('/_sim/uyap/ac', { method: 'POST' });
  const w = await shell.waitFor(async () => shell.window(LABEL), 'the watcher to open the UYAP window');
  await shell.pageReady(LABEL, w.uri);

  const clicked = await shell.evaluate(LABEL, `
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['portalin dosyasi'], { type: 'application/octet-stream' }));
    a.download = '../../.bashrc';
    document.body.appendChild(a);
    a.click();
    return true;`);
  assert.ok(clicked.ok, clicked.error);
  await shell.waitFor(() => shell.log().includes(ASKED), 'the shell to ask where to save');

  // Asked, not saved: nothing reported as saved, nothing in the download folder or under the suggested name.
  assert.ok(!shell.log().includes('indirme kaydedildi'), shell.log());
  assert.deepEqual(files(path.join(shell.home, 'Downloads')), []);
  assert.deepEqual(files(shell.home).filter((f) => f.includes('bashrc')), []);
});
