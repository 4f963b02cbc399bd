'use strict';
// The vault page's "Yedek" tab inside the real shell, against the stand-in core beside it: the export, the
// Safari approval asked from the app window, the guarded deletion, the restore upload with its headers, the
// version line, and the update event as the shell delivers it (fed through the test hook's emit).
// Screenshots of the tab, the restore form, the Safari card and the update notices go to the artifacts.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

const PAROLA = 'Şişli-ğı İ';

function post(yol, govde) {
  return core(yol, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(govde) });
}

async function sayfa(shell, script) {
  const r = await shell.evaluate('main', script);
  assert.ok(r.ok, r.error);
  return r.value;
}

function bekle(shell, script, what) {
  return shell.waitFor(async () => {
    const r = await shell.evaluate('main', script);
    return r.ok && r.value;
  }, what);
}

// Types into a field the way the lawyer does: the value, then the input event the page listens to.
function yaz(id, deger) {
  return `{ const e = document.getElementById(${JSON.stringify(id)}); e.value = ${JSON.stringify(deger)};
    e.dispatchEvent(new Event('input', { bubbles: true })); e.dispatchEvent(new Event('change', { bubbles: true })); }`;
}

// The stand-in core the shell started, with an open vault and whatever else `senaryo` asks for.
async function acikKasa(shell, senaryo = {}) {
  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the main window to appear');
  await shell.waitFor(async () => core('/health').then(() => true, () => false), 'the core to answer');
  await post('/_sim/senaryo', { ...senaryo, saglik: { configured: true, unlocked: true } });
  await bekle(shell, "return goster._son === 'opened'", 'the open screen');
  await shell.pageReady('main');
}

async function resim(shell, ad) {
  const r = await shell.snapshot('main', artifact(ad));
  assert.ok(r.ok, r.error);
}

test('export, Safari approval, deletion and restore on the real page', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop);
  t.after(() => shell.stop());
  await acikKasa(shell, { yerel_https: { guvenli: false, kalan_gun: 825, onay: 'iptal' } });
  await post('/_sim/kayit/temizle', {});

  // Export from the "Yedek" tab.
  await sayfa(shell, `document.querySelector('[data-sekme="yedek"]').click();
    document.getElementById('tamYedekBolum').open = true; ${yaz('tamYedekPin', '123456')}
    document.getElementById('tamYedekBtn').click();`);
  const sonuc = await bekle(shell, "const t = document.getElementById('tamYedekSonuc').textContent; return t.startsWith('Yedek yazıldı') && t", 'the export result');
  assert.match(sonuc, /^Yedek yazıldı: .*\/Desktop\/Lunvar-kasa-.*\.mrvkasa \(46 MB, 128 belge\) — e-imzanıza bağlı/);
  assert.equal(await sayfa(shell, "return document.getElementById('tamYedekPin').value"), '');
  const [yedek] = (await core('/_sim/kayit?yontem=POST&yol=/kasa/tam-yedek')).istekler;
  // Every PIN request names the vault it was meant for: the one the core serves.
  const profil = (await core('/health')).profil;
  assert.deepEqual(yedek.json, { pin: '123456', profil });
  assert.equal(yedek.basliklar.origin, 'lunvar://localhost');
  assert.equal(yedek.durum, 200, 'the pair token went along');
  await resim(shell, 'vault-yedek-export.png');

  // The Safari card and strip; the approval from the app window: first cancelled, then granted.
  await bekle(shell, "return document.getElementById('safariKart').style.display === 'block' && document.getElementById('safariSerit').style.display === 'block'", 'the Safari card and strip');
  await sayfa(shell, "document.getElementById('tamYedekBolum').open = false; document.getElementById('safariKart').scrollIntoView();");
  await resim(shell, 'vault-safari.png');
  await sayfa(shell, "document.getElementById('safariBtn').click()");
  const iptal = await bekle(shell, "const e = document.getElementById('safariSonuc'); return e.className.includes('safari-hata') && !document.getElementById('safariBtn').disabled && e.textContent", 'the cancelled approval');
  assert.equal(iptal, 'macOS onay penceresi kapatıldı; sertifikaya güven verilmedi.');
  await post('/_sim/yerel-https', { onay: 'guvenli' });
  await sayfa(shell, "document.getElementById('safariSeritBtn').click()");
  await bekle(shell, "return document.getElementById('safariSonuc').textContent === 'Safari bağlantısı etkinleştirildi.' && document.getElementById('safariDurum').textContent === 'hazır'", 'the granted approval');
  assert.equal(await sayfa(shell, "return document.getElementById('safariSerit').style.display"), 'none');
  const onaylar = (await core('/_sim/kayit?yontem=POST&yol=/yerel-https/guven')).istekler;
  assert.deepEqual(onaylar.map((i) => i.durum), [409, 200]);
  assert.ok(onaylar.every((i) => i.basliklar.origin === 'lunvar://localhost' && i.json.kullanici_istegi === true));

  // The deletion: the export above counts as the backup; the word and the PIN enable the button.
  await sayfa(shell, `document.getElementById('kasaSilBolum').open = true; ${yaz('kasaSilYazi', 'SİL')} ${yaz('kasaSilKanit', '1234')}
    document.getElementById('kasaSilBolum').scrollIntoView();`);
  await bekle(shell, "return !document.getElementById('kasaSilBtn').disabled", 'the delete button to be enabled');
  assert.equal(await sayfa(shell, "return document.getElementById('kasaSilYedeksiz').checked"), false);
  await resim(shell, 'vault-yedek-delete.png');
  await sayfa(shell, "document.getElementById('kasaSilBtn').click()");
  await bekle(shell, "return goster._son === 'setup'", 'the set-up screen after the deletion');
  const [silme] = (await core('/_sim/kayit?yontem=POST&yol=/kasa/sil')).istekler;
  assert.deepEqual(silme.json, { onay_metni: 'SİL', yedek_karari: 'alindi', pin: '1234', profil });

  // The restore form on the set-up screen: a password with Turkish letters, the file as the body.
  await bekle(shell, "return document.getElementById('geriYukleKart').style.display === 'block'", 'the restore card');
  await sayfa(shell, `document.getElementById('geriYukleLink').click();
    const dt = new DataTransfer(); dt.items.add(new File([new Uint8Array(4096).fill(7)], 'kasa.mrvkasa'));
    document.getElementById('gyDosya').files = dt.files;
    const s = document.getElementById('gyYontem'); s.value = 'sifre'; s.dispatchEvent(new Event('change'));
    ${yaz('gySifre', PAROLA)} document.getElementById('geriYukleBlok').scrollIntoView();`);
  await resim(shell, 'vault-restore.png');
  await sayfa(shell, "document.getElementById('gyBtn').click()");
  const geri = await bekle(shell, "const t = document.getElementById('gySonuc').textContent + document.getElementById('gyErr').textContent; return !t.endsWith('…') && t", 'the restore answer');
  assert.match(geri, /^Yedek geri yüklendi; kasa kilitli\. \(128 belge, sürüm .+\)$/);
  const [yukleme] = (await core('/_sim/kayit?yontem=POST&yol=/kasa/tam-geri-yukle')).istekler;
  assert.equal(yukleme.basliklar['content-type'], 'application/octet-stream');
  assert.equal(yukleme.basliklar['x-mrv-yontem'], 'sifre');
  assert.equal(Buffer.from(yukleme.basliklar['x-mrv-sifre-b64'], 'base64').toString('utf8'), PAROLA);
  assert.equal(yukleme.govde_boyut, 4096);
  assert.equal(yukleme.sorgu.yeniden, '');
  assert.equal(yukleme.sorgu.profil, profil);
  await bekle(shell, "return goster._son === 'unlock'", 'the restored vault, locked');
});

test('version line and the update event as the shell delivers it', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop);
  t.after(() => shell.stop());
  await acikKasa(shell);
  const surum = (await core('/health')).version;
  await bekle(shell, `return document.getElementById('surumSatir').textContent === ${JSON.stringify(`Sürüm ${surum}`)}`, 'one version on the line');

  // An old core beside a new shell: the mismatch and the repair block (the shell reports no foreign core).
  await post('/_sim/saglik', { version: '0.0.1' });
  await bekle(shell, `return document.getElementById('surumSatir').textContent === ${JSON.stringify(`Sürüm uyuşmazlığı — uygulama ${surum}, çekirdek 0.0.1. Kurulum yarım kalmış olabilir.`)}`, 'the mismatch text');
  await bekle(shell, "return document.getElementById('surumOnar').style.display === 'block'", 'the repair block');
  await sayfa(shell, "document.getElementById('onarBtn').click()");
  await bekle(shell, "return document.getElementById('onarAdim').style.display === 'block'", 'the repair steps');
  assert.match(await sayfa(shell, "return document.getElementById('onarAdres').textContent"), /^https:\/\/.+\/indir\/lunvar$/);
  await resim(shell, 'vault-version-repair.png');
  await post('/_sim/saglik', { version: surum });
  await bekle(shell, "return document.getElementById('surumOnar').style.display === 'none'", 'the block gone once the versions agree');

  await sayfa(shell, "document.querySelector('[data-sekme=\"yedek\"]').click()");
  const olay = (yuk) => shell.emit('mrv-guncelleme', yuk);
  await olay({ asama: 'indiriliyor', surum: '9.9.9', yuzde: 40 });
  await bekle(shell, "return document.getElementById('guncelDurum').textContent === 'Yeni sürüm 9.9.9 arka planda iniyor… %40'", 'the progress line');
  assert.equal(await sayfa(shell, "return !!document.getElementById('guncelToast')"), false);
  await resim(shell, 'vault-update-progress.png');
  await olay({ asama: 'bekliyor', surum: '9.9.9' });
  await bekle(shell, "return document.querySelector('[data-sekme=\"yedek\"]').classList.contains('uyari') && document.getElementById('guncelleBtn').textContent === 'Şimdi kur'", 'the waiting dot');
  await resim(shell, 'vault-update-waiting.png');
  await olay({ asama: 'hata', surum: '9.9.9' });
  await bekle(shell, "const e = document.getElementById('guncelToast'); return !!e && e.isConnected", 'the failure notice');
  assert.equal(await sayfa(shell, "return document.querySelector('[data-sekme=\"yedek\"]').classList.contains('uyari')"), false);
  await resim(shell, 'vault-update-failed.png');
});
