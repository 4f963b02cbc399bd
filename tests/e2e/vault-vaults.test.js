'use strict';
// Several vaults in the real shell window with the stand-in core's vault model: the list of two vaults at
// the lock screen, the second-lawyer box when a card of no vault is inserted, and the open vault's "Kasa"
// tab. Each state is kept as a screenshot in artifacts/.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startShell, sidecarCore, skipReason, artifact, desktopPerFile, coreJson: core } = require('./harness');

const SKIP = skipReason() || (sidecarCore() ? false : 'needs the stand-in core beside the shell (build core-sim)');
const box = desktopPerFile(test, SKIP);

const KASALAR = [
  { profil: 'varsayilan', kart_sahibi: 'DENİZ ÖRNEKOĞLU', seri: '5A17C0DE' },
  { profil: 'selinakgun', kart_sahibi: 'SELİN AKGÜN', seri: '6B28D1EF' },
];
const model = (govde) => core('/_sim/kasalar', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(govde) });

test('two vaults, a second lawyer\'s card, the open vault', { skip: SKIP }, async (t) => {
  const shell = await startShell(box.desktop);
  t.after(() => shell.stop());
  const sayfa = async (ifade) => {
    const r = await shell.evaluate('main', `return ${ifade}`);
    return r.ok ? r.value : undefined;
  };
  const bekle = (ifade, ne) => shell.waitFor(async () => (await sayfa(ifade)) || false, ne);

  await shell.waitFor(async () => (await shell.window('main'))?.visible, 'the main window to appear');
  await shell.pageReady('main');
  // The shell starts its core; set the vaults once it answers.
  await shell.waitFor(async () => { try { return (await core('/health')).configured !== undefined; } catch { return false; } }, 'the core');
  const m = await model({ kasalar: KASALAR, aktif: 'varsayilan', kart: 'varsayilan' });
  assert.equal(m.ok, true, JSON.stringify(m));

  // The lock screen of Deniz's vault with Deniz's card; both vaults listed.
  await bekle("goster._son === 'unlock' && document.querySelectorAll('#profilListe .kasa-satir').length === 2", 'the list of two vaults');
  assert.deepEqual(await sayfa("[...document.querySelectorAll('#profilListe .kasa-satir')].map((s) => s.textContent)"),
    ['DENİZ ÖRNEKOĞLU  (bu pencere)kilitli', 'SELİN AKGÜNkilitli']);
  assert.equal(await sayfa('window._aktifProfil'), 'varsayilan');
  let snap = await shell.snapshot('main', artifact('vault-two-vaults.png'));
  assert.ok(snap.ok, snap.error);

  // A lawyer with no vault on this computer inserts her card at Deniz's lock screen.
  await model({ kart: { sahip: 'ELA TUNÇ', seri: '7C39E2F0' } });
  // The lock screen is evaluated again once the card-to-vault answer names the card a stranger's.
  await bekle("!!document.getElementById('ikinciBtn') && document.getElementById('acBilgi').textContent.startsWith('Takılı kart bu kasaya ait değil')", 'the second-lawyer box');
  assert.equal(await sayfa("document.getElementById('ikinciBtn').textContent"), 'ELA TUNÇ kasasına geç (bu bilgisayarda ayrı kasa)');
  assert.match(await sayfa("document.getElementById('acBilgi').textContent"), /^Takılı kart bu kasaya ait değil \(ELA TUNÇ\)\./);
  snap = await shell.snapshot('main', artifact('vault-second-lawyer.png'));
  assert.ok(snap.ok, snap.error);

  // Selin's card: the window follows it to her vault by itself.
  await model({ kart: 'selinakgun' });
  await bekle("window._aktifProfil === 'selinakgun' && goster._son === 'unlock'", 'the switch to the card\'s vault');
  const gecis = await core('/_sim/kayit?yol=/kasa/aktif&yontem=POST');
  assert.deepEqual(gecis.istekler.map((i) => i.json), [{ profil: 'selinakgun' }]);

  // Deniz again, and his vault open: the "Kasa" tab.
  await model({ kart: 'varsayilan' });
  await bekle("window._aktifProfil === 'varsayilan'", 'the switch back with Deniz\'s card');
  await model({ kasalar: [{ ...KASALAR[0], acik: true }, KASALAR[1]], aktif: 'varsayilan' });
  await bekle("goster._son === 'opened' && document.getElementById('sikiSatir').textContent !== ''", 'the open vault');
  assert.equal(await sayfa("document.querySelector('[data-sekme].on').textContent"), 'Kasa');
  assert.equal(await sayfa("document.getElementById('kilitleBtn').getClientRects().length > 0"), true);
  snap = await shell.snapshot('main', artifact('vault-open-kasa.png'));
  assert.ok(snap.ok, snap.error);

  // "Kilitle" locks it.
  await shell.evaluate('main', "document.getElementById('kilitleBtn').click(); return true");
  await bekle("goster._son === 'unlock'", 'the lock screen after "Kilitle"');
  assert.equal((await core('/health')).unlocked, false);
});
