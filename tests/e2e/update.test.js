'use strict';
// Self-update of the real tray shell, offline: an installed copy of this build (the process entry, the shell
// program and the stand-in core side by side) checks a feed served by a second stand-in core on loopback,
// downloads the next version's archive (the same programs linked as the next version by the test build),
// checks its minisign signature with a key made for this run, swaps the installation and restarts as the
// next version. Also: a new shell that cannot start puts the old tree back; the vault page shows the
// download on the "Yedek" tab and waits while the vault is open; a tampered archive shows the failure notice.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  startShell, startCoreSim, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core, waitFor, shellPath,
} = require('./harness');

const REPO = path.resolve(__dirname, '..', '..');
const BUILD_SHELL = path.dirname(shellPath());
const BUILD = path.dirname(BUILD_SHELL);
const NEXT_DIR = path.join(BUILD, 'sonraki-surum');
const VERSIONS_FILE = path.join(BUILD, 'sonraki-surum.json');
const PROGRAMS = ['morvena-lunvar', 'morvena-lunvar-kabuk', 'morvena-lunvar-aktarim', 'mrv-kasa-core'];
// The feed's own stand-in core; the shell's core has 8791.
const FEED_PORT = 8795;
// A download, a signature check and a restart of a debug-sized shell on a busy machine.
const UPDATE_LIMIT_MS = 120000;
const FAILURE_TEXT = 'Güncelleme kurulamadı — mevcut sürümle devam ediliyor. Kasanız kilitli kalmış olabilir; ' +
  "kart PIN'inizle yeniden açabilirsiniz.";

function hasMinisign() {
  try {
    execFileSync('minisign', ['-v'], { stdio: 'ignore' });
    return true;
  } catch (e) {
    return false;
  }
}

const SKIP = skipReason() ||
  (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)') ||
  (fs.existsSync(path.join(NEXT_DIR, 'morvena-lunvar-kabuk')) ? false : `no next-version programs in ${NEXT_DIR}`) ||
  (hasMinisign() ? false : 'needs minisign (Debian package minisign)');
const VERSIONS = SKIP ? {} : JSON.parse(fs.readFileSync(VERSIONS_FILE, 'utf8'));
const box = desktopPerFile(test, SKIP);

const sha = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// One key and one good archive of the next version serve every test (each test that needs another archive
// packs it with this key).
const release = {};
test.before(() => {
  if (SKIP) return;
  release.root = fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-surum-'));
  release.key = makeKey(release.root);
  release.archive = packNext(release.root, release.key, VERSIONS.sonraki);
  release.tree = path.join(release.root, 'paket', `lunvar-${VERSIONS.sonraki}`);
});
test.after(() => {
  if (release.root) fs.rmSync(release.root, { recursive: true, force: true });
});

// A fresh folder for one test: the installation, the key pair, the archive.
function workspace(t) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'lunvar-guncelleme-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  return root;
}

// This build installed as a user installs it: `cmake --install` into a new folder (the programs and the
// installation's marker), stripped as a release is, which also makes each copy far smaller.
function installCurrent(root) {
  const dir = path.join(root, 'lunvar');
  execFileSync('cmake', ['--install', BUILD, '--prefix', dir, '--strip'], { stdio: 'ignore' });
  return dir;
}

// A signing key made for this run (no password); the shell gets the public half through its environment.
function makeKey(root) {
  const pub = path.join(root, 'anahtar.pub');
  const sec = path.join(root, 'anahtar.key');
  execFileSync('minisign', ['-G', '-W', '-f', '-p', pub, '-s', sec], { stdio: 'ignore' });
  return { sec, pubBase64: fs.readFileSync(pub).toString('base64') };
}

// The next version's archive as a release is made: its installation folder (`cmake --install … --component
// sonraki`), packed and signed by scripts/pack-release.sh with the version in the trusted comment.
// `shellBytes` replaces the shell program (a file that is executable but not a program). The archive's path;
// the packed folder stays in `root`/paket for comparisons.
function packNext(root, key, version, { shellBytes } = {}) {
  const tree = path.join(root, 'paket', `lunvar-${version}`);
  execFileSync('cmake', ['--install', BUILD, '--prefix', tree, '--component', 'sonraki', '--strip'], { stdio: 'ignore' });
  if (shellBytes !== undefined) fs.writeFileSync(path.join(tree, 'morvena-lunvar-kabuk'), shellBytes);
  const out = execFileSync('bash', [path.join(REPO, 'scripts', 'pack-release.sh'), tree, version, key.sec, root],
    { encoding: 'utf8' });
  return out.trim();
}

async function control(feed, pathname, body) {
  const r = await fetch(`${feed.base}${pathname}`, { method: 'POST', body: JSON.stringify(body) });
  assert.equal(r.status, 200, await r.text());
}

// `held`: the feed holds every request (the manifest's too) until `release`, so a page can be watched from
// before the first update event on, however slowly it loads.
async function startFeed(t, settings, { held = false } = {}) {
  const feed = await startCoreSim({ port: FEED_PORT });
  t.after(() => feed.stop());
  await control(feed, '/_sim/guncelleme', settings);
  if (held) await control(feed, '/_sim/askida', { acik: true });
  feed.release = () => control(feed, '/_sim/askida', { acik: false });
  return feed;
}

async function feedState(feed) {
  const r = await fetch(`${feed.base}/_sim/durum`);
  return (await r.json()).ek.guncelleme;
}

async function startInstalled(t, dir, key, feed, env = {}) {
  const shell = await startShell(box.desktop, {
    exe: path.join(dir, 'morvena-lunvar'),
    env: { LUNVAR_TEST_UPDATE_HOST: feed.base, LUNVAR_TEST_UPDATE_PUBKEY: key.pubBase64, ...env },
  });
  t.after(() => shell.stop());
  return shell;
}

async function coreHealth(version) {
  return waitFor(async () => {
    try {
      const h = await core('/health');
      return (!version || h.version === version) && h;
    } catch (e) {
      return false;
    }
  }, `the core to answer${version ? ` as ${version}` : ''}`, UPDATE_LIMIT_MS);
}

function logHas(shell, text, what) {
  return shell.waitFor(() => shell.log().includes(text), what, UPDATE_LIMIT_MS);
}

// What sits beside the installation: an old tree or an unfinished staging folder.
function leftovers(root) {
  return fs.readdirSync(root).filter((n) => n.startsWith('.lunvar.guncelleme-'));
}

function layout(dir) {
  return Object.fromEntries(fs.readdirSync(dir).sort().map((n) => [n, sha(path.join(dir, n))]));
}

test('the tray shell updates itself to the next version, restarts as it, and its core answers', { skip: SKIP }, async (t) => {
  const root = workspace(t);
  const dir = installCurrent(root);
  const { key, archive } = release;
  const feed = await startFeed(t, { surum: VERSIONS.sonraki, arsiv: archive, imza_dosyasi: `${archive}.minisig`, kez: 1 });
  const shell = await startInstalled(t, dir, key, feed);

  // The old version's core answers; the vault is a file in the data folder it was given.
  const before = await coreHealth(VERSIONS.surum);
  const dataDir = before.sim.MRV_AGENT_DATA;
  assert.ok(dataDir && path.isAbsolute(dataDir), JSON.stringify(before.sim));
  fs.mkdirSync(dataDir, { recursive: true });
  const vault = path.join(dataDir, 'kasa.mrvkasa');
  fs.writeFileSync(vault, crypto.randomBytes(64 * 1024));
  const vaultSha = sha(vault);

  await logHas(shell, `yeni sürüm bulundu: ${VERSIONS.sonraki} — indiriliyor…`, 'the update to be found');
  await logHas(shell, `güncelleme kuruldu (${VERSIONS.sonraki}).`, 'the update to be installed');
  await shell.reconnect();

  // The same process now runs the next version's shell program, from the installation.
  const after = await coreHealth(VERSIONS.sonraki);
  assert.equal(sha(`/proc/${shell.pid}/exe`), sha(path.join(release.tree, 'morvena-lunvar-kabuk')));
  assert.equal(fs.readlinkSync(`/proc/${after.sim.pid}/exe`), path.join(dir, 'mrv-kasa-core'));
  assert.deepEqual(layout(dir), layout(release.tree));
  for (const p of PROGRAMS) assert.equal(sha(path.join(dir, p)), sha(path.join(NEXT_DIR, p)), p);
  // The vault was neither moved nor touched, and the new core uses the same folder.
  assert.equal(after.sim.MRV_AGENT_DATA, dataDir);
  assert.equal(sha(vault), vaultSha);
  // The new shell's own check finds nothing more; the old tree is gone once the new version has proved
  // itself (its set-up done and its core answering).
  await waitFor(async () => (await feedState(feed)).manifest_sayisi >= 2, 'the new shell to check the feed', UPDATE_LIMIT_MS);
  await waitFor(() => leftovers(root).length === 0, 'the old tree to be removed');
  assert.equal((await feedState(feed)).arsiv_sayisi, 1);
  const record = (await (await fetch(`${feed.base}/_sim/kayit`)).json()).istekler;
  const fetched = record.filter((r) => r.yol === `/indir/lunvar/${path.basename(archive)}`);
  assert.equal(fetched.length, 1);
  assert.equal(fetched[0].basliklar['accept-encoding'], 'identity');
  assert.equal((await core('/health')).sim.pid, after.sim.pid, 'one restart, no second update');
});

test('a new shell that cannot start: the old tree goes back and the old shell runs again', { skip: SKIP }, async (t) => {
  const root = workspace(t);
  const dir = installCurrent(root);
  const installed = layout(dir);
  const { key } = release;
  const archive = packNext(root, key, VERSIONS.sonraki, { shellBytes: 'bu bir program değil\n' });
  const feed = await startFeed(t, { surum: VERSIONS.sonraki, arsiv: archive, imza_dosyasi: `${archive}.minisig`, kez: 1 });
  const shell = await startInstalled(t, dir, key, feed);

  await logHas(shell, `güncelleme kuruldu (${VERSIONS.sonraki}).`, 'the update to be installed');
  await logHas(shell, 'eski kurulum geri kondu', 'the old installation to be put back');
  await shell.reconnect();
  const health = await coreHealth(VERSIONS.surum);
  assert.equal(sha(`/proc/${shell.pid}/exe`), installed['morvena-lunvar-kabuk']);
  assert.equal(fs.readlinkSync(`/proc/${health.sim.pid}/exe`), path.join(dir, 'mrv-kasa-core'));
  assert.deepEqual(layout(dir), installed);
  // The old shell's start removes the failed tree and remembers its version.
  await waitFor(() => leftovers(root).length === 0, 'the failed tree to be removed');
  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the old shell\'s window');
});

// The vault page inside the shell that runs the update task.
async function page(shell, script) {
  const r = await shell.evaluate('main', script);
  assert.ok(r.ok, r.error);
  return r.value;
}

function pageWait(shell, script, what, limitMs) {
  return shell.waitFor(async () => {
    const r = await shell.evaluate('main', script);
    return r.ok && r.value;
  }, what, limitMs);
}

// Records every text the update line and the notice show, from before the first event on.
const RECORD = `
  window.__guncelKayit = { satir: [], toast: [] };
  const satir = document.getElementById('guncelDurum');
  new MutationObserver(() => window.__guncelKayit.satir.push(satir.textContent))
    .observe(satir, { childList: true, characterData: true, subtree: true });
  new MutationObserver(() => {
    const e = document.getElementById('guncelToast');
    if (e && e.isConnected) window.__guncelKayit.toast.push(e.textContent);
  }).observe(document.body, { childList: true });
  return true;`;

test('the vault page shows the download on the "Yedek" tab and waits while the vault is open', { skip: SKIP }, async (t) => {
  const root = workspace(t);
  const dir = installCurrent(root);
  const installed = layout(dir);
  const { key, archive } = release;
  const feed = await startFeed(t, { surum: VERSIONS.sonraki, arsiv: archive, imza_dosyasi: `${archive}.minisig` },
    { held: true });
  // The core starts with the vault open in local mode, before the update task's first look.
  const scenario = path.join(root, 'acik-kasa.json');
  fs.writeFileSync(scenario, JSON.stringify({ saglik: { configured: true, unlocked: true, web_mode: 'yerel' } }));
  const shell = await startInstalled(t, dir, key, feed, { MRV_SIM_SENARYO: scenario });
  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the main window to appear');
  await shell.pageReady('main');
  await page(shell, RECORD);
  await pageWait(shell, "return goster._son === 'opened'", 'the open screen');
  await page(shell, "document.querySelector('[data-sekme=\"yedek\"]').click(); return true");
  await feed.release();

  const waiting = `Sürüm ${VERSIONS.sonraki} hazır — kasayı kilitlediğinizde sessizce kurulacak.`;
  await pageWait(shell, `return document.getElementById('guncelDurum').textContent === ${JSON.stringify(waiting)}`,
    'the waiting line', UPDATE_LIMIT_MS);
  const lines = await page(shell, 'return window.__guncelKayit.satir');
  const progress = `Yeni sürüm ${VERSIONS.sonraki} arka planda iniyor… %`;
  assert.ok(lines.includes(`${progress}0`), JSON.stringify(lines));
  assert.ok(lines.includes(`${progress}100`), JSON.stringify(lines));
  const percents = lines.filter((l) => l.startsWith(progress)).map((l) => Number(l.slice(progress.length)));
  assert.deepEqual(percents, [...percents].sort((a, b) => a - b), 'the progress only grows');
  assert.equal(await page(shell, "return document.querySelector('[data-sekme=\"yedek\"]').classList.contains('uyari')"), true);
  assert.equal(await page(shell, "return document.getElementById('guncelleBtn').textContent"), 'Şimdi kur');
  await shell.snapshot('main', artifact('update-feed-waiting.png'));
  // Nothing is installed while the vault is open.
  assert.deepEqual(layout(dir), installed);
  assert.deepEqual(await page(shell, 'return window.__guncelKayit.toast'), []);
  assert.ok(!shell.log().includes('güncelleme kuruldu'));
});

test('a tampered archive from the feed: the failure notice, nothing installed, the core still answers', { skip: SKIP }, async (t) => {
  const root = workspace(t);
  const dir = installCurrent(root);
  const installed = layout(dir);
  const { key, archive } = release;
  const feed = await startFeed(t, {
    surum: VERSIONS.sonraki, arsiv: archive, imza_dosyasi: `${archive}.minisig`, bozuk: true, kez: 1,
  }, { held: true });
  const shell = await startInstalled(t, dir, key, feed);
  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the main window to appear');
  await shell.pageReady('main');
  await page(shell, RECORD);
  await feed.release();

  await logHas(shell, 'güncelleme kurulamadı: ', 'the install to fail');
  assert.ok(shell.log().includes("güncelleme kurulamadı: the archive's signature does not match its contents"), shell.log());
  await pageWait(shell, 'return window.__guncelKayit.toast.length > 0', 'the failure notice');
  assert.deepEqual(await page(shell, 'return window.__guncelKayit.toast'), [FAILURE_TEXT]);
  await shell.snapshot('main', artifact('update-feed-failed.png'));
  assert.deepEqual(layout(dir), installed);
  // The old shell's start removes the failed tree and remembers its version.
  await waitFor(() => leftovers(root).length === 0, 'the failed tree to be removed');
  const h = await coreHealth(VERSIONS.surum);
  assert.equal(fs.readlinkSync(`/proc/${h.sim.pid}/exe`), path.join(dir, 'mrv-kasa-core'));
});
