'use strict';
// Creating the vault with the card PIN, unlocking with the card PIN or an old vault's password, the
// e-mail + SMS way out, and the texts for failed card attempts.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, ASILI, KOPUK, BILINMIYOR_PIN } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const EPOSTA_SMS = 'e-posta + SMS doğrulamasıyla e-imzanızı yeniden tanımlayın (kasanız ve verileriniz olduğu gibi kalır)';
const PIN_HAKKI_AZ = "Kartınızda PIN hakkı azaldı. PIN'inizden kesinlikle eminseniz Adalet E-imza açıkken tekrar deneyin; emin değilseniz kartı kilitlemeyin: PIN'inizi PUK ile yenileyin ya da " + EPOSTA_SMS + '.';
const KART_MUHRU_ADALET = "Adalet E-imza açık; kasanız kartla doğrudan açılır — Adalet E-imza'yı kapatıp tekrar deneyin.";
const KART_KULLANILAMIYOR = 'E-imza kartı şu an kullanılamıyor. Kartla açamıyorsanız ' + EPOSTA_SMS + '.';
const DIREKT_KENDI_KART = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1' };

const hata = (durum, detail) => ({ durum, govde: { detail } });

test('a code without a core message gets its own fallback text; a core message or an unknown code does not', async () => {
  // Every fallback word for word, written out here: the PIN reached the card, it did not, no card matter.
  const YOK = ' PIN gönderilmedi.';
  const bekleyen = {
    PIN_HATALI: 'PIN hatalı.',
    PIN_KILITLI: "Kartınızın PIN'i kilitli. PUK için e-imza sağlayıcınıza başvurun; bu arada “Kartımı kaybettim” yolunu kullanabilirsiniz.",
    PIN_HAKKI_AZ: PIN_HAKKI_AZ + YOK,
    DENEME_SINIRI: PIN_HAKKI_AZ + YOK,
    ADALET_ACILDI: 'Adalet E-imza tam bu sırada açıldı; kartın kilitlenmemesi için PIN gönderilmedi.',
    ADALET_YANIT_VERMIYOR: 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kasanız kartınızla açılır.' + YOK,
    KART_YOK: 'E-imza kartı bulunamadı; kartınızı takıp tekrar deneyin.' + YOK,
    KART_HAZIR_DEGIL: 'E-imza kartınız henüz hazır değil (okuyucu/sürücü başlatılıyor ya da kart okuma sırasında çıkarıldı). Kartı takılı bırakıp birkaç saniye sonra tekrar deneyin.' + YOK,
    KART_COKLU_CIKARIN: 'Birden fazla e-imza kartı takılı — yalnız kendi kartınızı takılı bırakın.' + YOK,
    BAGLI_KART_YOK: 'Takılı kart bu kasaya bağlı değil; kendi kartınızı takın.' + YOK,
    SERTIFIKA_OKUNAMADI: 'Karttaki sertifika okunamadı; kartı çıkarıp yeniden takın.' + YOK,
    DOGRUDAN_KART_YOK: "E-imza kart sürücüsü bulunamadı. Adalet E-imza'yı açarsanız kartınız kullanılabilir." + YOK,
    DOGRUDAN_DESTEKLENMIYOR: "Kartınız bu bilgisayarda doğrudan kullanılamıyor. Adalet E-imza'yı açarsanız kartınız kullanılabilir." + YOK,
    DOGRUDAN_KULLANILAMIYOR: 'E-imza kartı şu an kullanılamıyor; birkaç saniye sonra tekrar deneyin.' + YOK,
    ADALET_ACIK_KART_MUHRU: KART_MUHRU_ADALET + YOK,
    YEDEK_ESKI_KART_MUHRU: 'Bu yedek eski kart mührü taşıyor ve kartla açılamıyor. Yedeği eski bilgisayarda kasanızı açıp kartınızla yeniden alın ya da yedeğin kasa şifresini kullanın.' + YOK,
    SERTIFIKA_SECIMI: 'Kartınızda birden çok e-imza sertifikası var; kullanılacak olanı seçin.' + YOK,
    SERTIFIKA_UYGUN_YOK: 'Kartta kasaya bağlanabilecek geçerli bir nitelikli e-imza sertifikası bulunamadı.' + YOK,
    SERTIFIKA_SURESI_DOLMUS: 'E-imza sertifikanızın süresi dolmuş; süresi dolmuş sertifika kasaya bağlanamaz. Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyip yenilenmiş kartınızla tekrar deneyin.',
    ADALET_SURE_REDDI: "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı kapatın; kasanız kartınızla doğrudan açılır. PIN kartınıza gönderilmedi.",
    KART_MESGUL: 'Kart işlemi sürüyor; birkaç saniye sonra tekrar deneyin.',
    KART_HATASI: 'Kart okunurken hata oluştu; birkaç saniye sonra tekrar deneyin.',
  };
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  const sonuc = await o.page.evaluate((kodlar) => {
    const metin = (kod, mesaj) => {
      const e = new Error(mesaj || 'HTTP 409');
      e.kod = kod;
      e.veri = mesaj ? { kod, mesaj } : { kod };
      return _acmaHataMetni(e);
    };
    return {
      yedekler: Object.fromEntries(kodlar.map((k) => [k, metin(k)])),
      cekirdekten: kodlar.filter((k) => metin(k, 'Çekirdeğin kendi metni.') !== 'Çekirdeğin kendi metni.'),
      bilinmeyen: metin('YENI_BIR_KOD'),
      nesneAnahtari: metin('constructor'),
    };
  }, Object.keys(bekleyen));
  assert.deepEqual(sonuc.yedekler, bekleyen);
  assert.deepEqual(sonuc.cekirdekten, [], 'a message of the core wins over every fallback');
  assert.equal(sonuc.bilinmeyen, 'HTTP 409', 'an unknown code keeps the error text');
  assert.equal(sonuc.nesneAnahtari, 'HTTP 409', 'only the table\'s own codes count');
  await o.kapat();
});

test('a typed but unsent unlock PIN does not survive to the next lock screen', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  await o.page.fill('#epin', '4321');
  // The vault is opened elsewhere (another window, the web panel), then locked again.
  o.cekirdek.saglik({ unlocked: true });
  await o.cevrim();
  o.cekirdek.saglik({ unlocked: false });
  await o.cevrim();
  assert.deepEqual(await o.ekran(), ['unlock']);
  assert.equal(await o.etkinMi('epin'), true);
  assert.equal(await o.deger(() => document.getElementById('epin').value), '');
  o.cekirdek.ayarla('POST /eimza5975/unlock', { ok: true });
  await o.page.click('#acBtn');
  await o.sakin();
  assert.equal(await o.metin('acErr'), "Kart PIN'i gerekli.");
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock'), [], 'no card attempt spent');
  await o.kapat();
});

// The page cannot tell a refused connection from one reset after the core read the PIN.
test('a card request whose connection is lost says, in the window\'s language, that its outcome is unknown', async () => {
  const durumlar = [
    { ad: 'unlock', yol: 'POST /eimza5975/unlock', alan: '#epin', dugme: '#acBtn', hata: 'acErr', saglik: {} },
    { ad: 'create', yol: 'POST /eimza5975/kasa-kur', alan: '#skpin', dugme: '#kurBtn', hata: 'kurErr', saglik: { configured: false } },
  ];
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  for (const d of durumlar) {
    await o.yukle({ durum: DIREKT_KENDI_KART, saglik: d.saglik, hazirla: (c) => c.ayarla(d.yol, KOPUK) });
    await o.page.fill(d.alan, '4321');
    await o.page.click(d.dugme);
    await o.sakin();
    assert.equal(await o.metin(d.hata), BILINMIYOR_PIN, d.ad);
  }
  await o.kapat();
});

test('failed-card text: core message first, attempts suffix, recovery-code filter', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  const durumlar = [
    { ad: 'core message wins over the fallback', e: { mesaj: 'PIN hatalı (Ayşe Yılmaz); PIN karta gönderildi.', kod: 'PIN_KILITLI', veri: { mesaj: 'x' } },
      beklenen: 'PIN hatalı (Ayşe Yılmaz); PIN karta gönderildi.' },
    { ad: '2 attempts left', e: { mesaj: 'PIN hatalı; PIN karta gönderildi.', kod: 'PIN_HATALI', veri: { mesaj: 'x', kalan_dogrudan_deneme: 2 } },
      beklenen: 'PIN hatalı; PIN karta gönderildi. Bu uygulamada en fazla 2 deneme hakkınız kaldı.' },
    { ad: '0 attempts left', e: { mesaj: 'PIN hatalı; PIN karta gönderildi.', kod: 'PIN_HATALI', veri: { mesaj: 'x', kalan_dogrudan_deneme: 0 } },
      beklenen: 'PIN hatalı; PIN karta gönderildi. ' + PIN_HAKKI_AZ + ' Yanlış PIN kartı kilitler (PUK gerekir).' },
    { ad: 'no message, fallback + suffix', e: { mesaj: 'HTTP 401', kod: 'PIN_HATALI', veri: { kalan_dogrudan_deneme: 1 } },
      beklenen: 'PIN hatalı. Bu uygulamada en fazla 1 deneme hakkınız kaldı.' },
    { ad: 'message already speaks of attempts', e: { mesaj: 'PIN hatalı. Kalan DENEME: 2.', kod: 'PIN_HATALI', veri: { mesaj: 'x', kalan_dogrudan_deneme: 2 } },
      beklenen: 'PIN hatalı. Kalan DENEME: 2.' },
    { ad: 'message speaks of rights', e: { mesaj: 'PIN hatalı; 2 hakkınız kaldı.', kod: 'PIN_HATALI', veri: { mesaj: 'x', kalan_dogrudan_deneme: 2 } },
      beklenen: 'PIN hatalı; 2 hakkınız kaldı.' },
    { ad: 'count not a number', e: { mesaj: 'PIN hatalı.', kod: 'PIN_HATALI', veri: { mesaj: 'x', kalan_dogrudan_deneme: '2' } },
      beklenen: 'PIN hatalı.' },
    { ad: 'suffix only for PIN_HATALI', e: { mesaj: 'Kart meşgul.', kod: 'KART_MESGUL', veri: { mesaj: 'x', kalan_dogrudan_deneme: 2 } },
      beklenen: 'Kart meşgul.' },
    { ad: 'recovery code advice replaced by the code\'s fallback', e: { mesaj: 'PIN kilitli. KURTARMA   KODUNUZU kullanın.', kod: 'PIN_KILITLI', veri: { mesaj: 'x' } },
      beklenen: "Kartınızın PIN'i kilitli. PUK için e-imza sağlayıcınıza başvurun; bu arada “Kartımı kaybettim” yolunu kullanabilirsiniz." },
    { ad: 'recovery code advice without a known code', e: { mesaj: 'Kurtarma kodu ile açın.', kod: 'YENI_KOD', veri: { mesaj: 'x' } },
      beklenen: KART_KULLANILAMIYOR },
    { ad: 'recovery code advice, no data', e: { mesaj: 'kurtarmakod gerekli' }, beklenen: KART_KULLANILAMIYOR },
    { ad: 'plain error without data', e: { mesaj: 'Failed to fetch' }, beklenen: 'Failed to fetch' },
    { ad: 'code named like an object member', e: { mesaj: 'HTTP 409', kod: 'constructor', veri: {} }, beklenen: 'HTTP 409' },
  ];
  for (const d of durumlar) {
    const metin = await o.page.evaluate((x) => {
      const e = new Error(x.mesaj);
      if (x.kod !== undefined) e.kod = x.kod;
      if (x.veri !== undefined) e.veri = x.veri;
      return _acmaHataMetni(e);
    }, d.e);
    assert.equal(metin, d.beklenen, d.ad);
  }
  await o.kapat();
});

// ---- Create vault -------------------------------------------------------------------------------

test('create: the certificate choice is required once offered and sent as secili_cert_sha256', async () => {
  const adaylar = [
    { sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1,C=TR', gecerlilik_sonu: '2026-05-09T22:30:00Z', sha256: 'aabbccddeeff00112233' },
    { sahip: '', gecerlilik_sonu: 'bozuk', sha256: '0123456789abcdef' },
  ];
  const o = await tezgah.ac({
    saglik: { configured: false },
    hazirla: (c) => c.ayarla('POST /eimza5975/kasa-kur', hata(409, { kod: 'SERTIFIKA_SECIMI', adaylar })),
  });
  const kur = () => o.cekirdek.istekleri('POST', '/eimza5975/kasa-kur');

  await o.page.click('#kurBtn');
  assert.equal(await o.metin('kurErr'), "Kart PIN'i gerekli.");
  assert.equal(kur().length, 0);

  await o.page.fill('#skpin', '123456');
  await o.page.click('#kurBtn');
  await o.sakin();
  assert.deepEqual(kur().map((i) => i.govde), [{ pin: '123456', profil: 'varsayilan' }]);
  assert.equal(kur()[0].basliklar['x-mrv-pair'], 'esle-1');
  assert.equal(await o.metin('kurErr'), 'Kartınızda birden çok e-imza sertifikası var; kullanılacak olanı seçin. PIN gönderilmedi.');
  assert.equal(await o.deger(() => document.getElementById('skpin').value), '', 'PIN cleared after the attempt');
  const kutu = await o.deger(() => {
    const k = document.getElementById('kurSecim');
    return {
      onceki: k.previousElementSibling.id,
      baslik: k.firstChild.textContent,
      secenekler: [...k.querySelectorAll('label')].map((l) => [l.querySelector('input').name, l.querySelector('input').value, l.textContent]),
    };
  });
  assert.deepEqual(kutu, {
    onceki: 'kurErr',
    baslik: "Kartınızda birden çok e-imza sertifikası var. Kullanılacak olanı seçin, PIN'inizi yeniden yazıp tekrar basın.",
    secenekler: [
      ['kurSecimSecim', 'aabbccddeeff00112233', ' Ayşe Yılmaz · geçerlilik 10.05.2026 · aabbccddeeff'],
      ['kurSecimSecim', '0123456789abcdef', ' (adsız sertifika) · 0123456789ab'],
    ],
  });

  // Nothing is sent without a choice.
  await o.page.fill('#skpin', '123456');
  await o.page.click('#kurBtn');
  await o.sakin();
  assert.equal(await o.metin('kurErr'), 'Önce kullanılacak sertifikayı seçin. PIN gönderilmedi.');
  assert.equal(kur().length, 1);

  await o.page.check('input[value="aabbccddeeff00112233"]');
  o.cekirdek.ayarla('POST /eimza5975/kasa-kur', { ok: true });
  o.cekirdek.saglik({ configured: true, unlocked: true });
  await o.page.click('#kurBtn');
  await o.sakin();
  assert.deepEqual(kur()[1].govde, { pin: '123456', profil: 'varsayilan', secili_cert_sha256: 'aabbccddeeff00112233' });
  assert.equal(await o.deger(() => document.getElementById('kurSecim')), null, 'choice box removed after success');
  assert.equal(await o.deger(() => document.getElementById('skpin').value), '');
  assert.deepEqual(await o.ekran(), ['opened'], 'a refresh follows the success');
  assert.equal(await o.metin('kurBtn'), 'Kasa oluştur');
  assert.equal(await o.etkinMi('kurBtn'), true);
  await o.kapat();
});

test('create: the button reads "Kart okunuyor…" and stays disabled while the card works', async () => {
  const o = await tezgah.ac({ saglik: { configured: false }, hazirla: (c) => c.ayarla('POST /eimza5975/kasa-kur', ASILI) });
  await o.page.fill('#skpin', '1234');
  await o.page.click('#kurBtn');
  await o.sakin();
  assert.equal(await o.metin('kurBtn'), 'Kart okunuyor…');
  assert.equal(await o.etkinMi('kurBtn'), false);
  assert.equal(await o.deger(() => window._kartIslemi), true);
  // The card endpoint's own time-out: two minutes; the PIN may have reached the card by then.
  await o.page.clock.fastForward(120000);
  await o.sakin();
  assert.equal(await o.metin('kurErr'), BILINMIYOR_PIN);
  assert.equal(await o.metin('kurBtn'), 'Kasa oluştur');
  assert.equal(await o.etkinMi('kurBtn'), true);
  assert.equal(await o.deger(() => window._kartIslemi), false);
  assert.equal(o.cekirdek.istekleri('POST', '/eimza5975/kasa-kur').length, 1);
  await o.kapat();
});

// ---- Unlock with the card -------------------------------------------------------------------------

test('unlock: the PIN is never sent twice while a request is in flight, and no poll re-enables the field', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART, hazirla: (c) => c.ayarla('POST /eimza5975/unlock', ASILI) });
  assert.equal(await o.etkinMi('epin'), true);
  await o.page.fill('#epin', '123456');
  await o.page.press('#epin', 'Enter');
  await o.sakin();
  assert.equal(await o.metin('acBtn'), 'Kart okunuyor…');
  // A second press on the (disabled) button, Enter in the field, and several polls that find the card ready.
  assert.equal(await o.etkinMi('acBtn'), false);
  await o.page.click('#acBtn', { force: true });
  await o.page.evaluate(() => kartlaAc());
  await o.page.evaluate(() => document.getElementById('epin').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' })));
  await o.cevrim(5);
  assert.equal(o.cekirdek.istekleri('POST', '/eimza5975/unlock').length, 1);
  assert.equal(await o.etkinMi('acBtn'), false);
  assert.equal(await o.metin('acBtn'), 'Kart okunuyor…');
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock')[0].govde, { pin: '123456', profil: 'varsayilan' });
  await o.kapat();
});

test('unlock: success clears the PIN and the forced card, and refreshes at once', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  o.cekirdek.ayarla('POST /eimza5975/unlock', (istek) => {
    o.cekirdek.saglik({ unlocked: true });
    return { acildi: true };
  });
  await o.page.evaluate(() => { window._zorlaSecim = 'sertifika-9'; });
  await o.page.fill('#epin', '654321');
  await o.page.click('#acBtn');
  await o.sakin();
  assert.deepEqual(o.cekirdek.istekleri('POST', '/eimza5975/unlock')[0].govde, { pin: '654321', profil: 'varsayilan', sertifika_id: 'sertifika-9', onay: true });
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.deger(() => document.getElementById('epin').value), '');
  assert.equal(await o.deger(() => window._zorlaSecim), '');
  assert.equal(await o.deger(() => window._kartIslemi), false);
  assert.equal((await o.kopruCagrilari('tarayicida_ac')).length, 0, 'the web panel is not opened after unlocking');
  await o.kapat();
});

test('unlock failures: text, cleared PIN, dropped forced card, follow-ups by code', async () => {
  const durumlar = [
    { ad: 'wrong PIN with 2 attempts left', detail: { kod: 'PIN_HATALI', mesaj: 'PIN hatalı; PIN karta gönderildi.', kalan_dogrudan_deneme: 2 },
      acErr: 'PIN hatalı; PIN karta gönderildi. Bu uygulamada en fazla 2 deneme hakkınız kaldı.', hizli: false, eposta: false, kartKasasi: false },
    { ad: 'hung Adalet E-imza starts the fast poll', detail: { kod: 'ADALET_YANIT_VERMIYOR' },
      acErr: 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kasanız kartınızla açılır. PIN gönderilmedi.', hizli: true, eposta: false, kartKasasi: false },
    { ad: 'open Adalet E-imza on a strict vault starts the fast poll', detail: { kod: 'ADALET_ACIK_KART_MUHRU' },
      acErr: KART_MUHRU_ADALET + ' PIN gönderilmedi.', hizli: true, eposta: false, kartKasasi: false },
    { ad: 'expired certificate refused, closing Adalet helps', detail: { kod: 'ADALET_SURE_REDDI', adalet_kapat: true },
      acErr: "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı kapatın; kasanız kartınızla doğrudan açılır. PIN kartınıza gönderilmedi.", hizli: true, eposta: false, kartKasasi: false },
    { ad: 'expired certificate refused, no direct path: e-mail + SMS', detail: { kod: 'ADALET_SURE_REDDI', dogrudan_neden: 'WINDOWS_DEGIL' },
      acErr: "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı kapatın; kasanız kartınızla doğrudan açılır. PIN kartınıza gönderilmedi.", hizli: true, eposta: true, kartKasasi: false,
      // The status that goes with it: Adalet E-imza refuses the card, no direct path on this computer.
      durum: { bagli: true, servis: true, kart: 'k1', sahip: 'CN=Ayşe Yılmaz', adalet_sure_reddi: true, dogrudan_neden: 'WINDOWS_DEGIL' } },
    { ad: 'a card of another vault asks which vault it belongs to', detail: { kod: 'BAGLI_KART_YOK' },
      acErr: 'Takılı kart bu kasaya bağlı değil; kendi kartınızı takın. PIN gönderilmedi.', hizli: false, eposta: false, kartKasasi: true },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ durum: d.durum || DIREKT_KENDI_KART, hazirla: (c) => c.ayarla('POST /eimza5975/unlock', hata(409, d.detail)) });
    // The lawyer pressed while the field was open; the refusal came from the core afterwards.
    if (d.durum) await o.page.evaluate(() => { for (const id of ['epin', 'acBtn']) document.getElementById(id).disabled = false; });
    await o.page.evaluate(() => {
      window.__kartKasasi = 0;
      window.kartKasasinaGec = () => { window.__kartKasasi++; };
      window._zorlaSecim = 'eski-kart';
      const kutu = document.createElement('div');
      kutu.id = 'zorlaKutu';
      document.getElementById('acErr').after(kutu);
    });
    await o.page.fill('#epin', '111111');
    const durumOnce = o.cekirdek.istekleri('GET', '/eimza5975/durum').length;
    await o.page.click('#acBtn');
    await o.sakin();
    assert.equal(await o.metin('acErr'), d.acErr, d.ad);
    assert.equal(await o.deger(() => document.getElementById('epin').value), '', d.ad);
    assert.equal(await o.deger(() => window._zorlaSecim), '', d.ad);
    assert.equal(await o.deger(() => document.getElementById('zorlaKutu')), null, d.ad);
    assert.equal(await o.metin('acBtn'), 'Aç', d.ad);
    assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/durum').length, durumOnce + 1, `${d.ad}: lock screen re-evaluated at once`);
    assert.equal(await o.deger(() => window.__kartKasasi), d.kartKasasi ? 1 : 0, d.ad);
    assert.equal(await o.gorunurMu('epostaBlok'), d.eposta, d.ad);
    if (d.eposta) assert.equal(await o.deger(() => window._eimzaGerekliKaynak), 'kurtarma', d.ad);
    await o.ilerle(1000);
    assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length, d.hizli ? 1 : 0, `${d.ad}: fast poll`);
  }
  await o.kapat();
});

// ---- Password vaults and e-mail + SMS -------------------------------------------------------------

test('password unlock: spaces only are refused locally, leading spaces are sent unchanged', async () => {
  const o = await tezgah.ac({ durum: { bagli: false } });
  assert.equal(await o.gorunurMu('sifreBlok'), true);
  assert.equal(await o.gorunurMu('pinBlok'), false);
  assert.deepEqual(
    [await o.metin('sifreBaslik'), await o.metin('sifreAciklama'), await o.metin('sifreEtiket')],
    ['Kasa şifrenizle açın', 'Bu kasa e-imzaya bağlı değil. Kasa şifrenizi girin; açıldıktan sonra kasanızı e-imza kartınıza bağlayabilirsiniz.', 'Kasa şifresi'],
  );
  assert.equal(await o.deger(() => document.activeElement.id), 'ksifre');

  await o.page.fill('#ksifre', '    ');
  await o.page.click('#sifreAcBtn');
  await o.sakin();
  assert.equal(await o.metin('sifreErr'), 'Kasa şifresi gerekli.');
  assert.equal(o.cekirdek.istekleri('POST', '/unlock').length, 0);

  o.cekirdek.ayarla('POST /unlock', hata(401, { kod: 'SIFRE_HATALI', mesaj: 'Kasa şifresi hatalı.' }));
  await o.page.fill('#ksifre', '  gizli şifre ');
  await o.page.press('#ksifre', 'Enter');
  await o.sakin();
  assert.deepEqual(o.cekirdek.istekleri('POST', '/unlock').map((i) => i.govde), [{ password: '  gizli şifre ' }]);
  assert.equal(await o.metin('sifreErr'), 'Kasa şifresi hatalı.');
  assert.equal(await o.deger(() => document.getElementById('ksifre').value), '', 'cleared after a failure');

  o.cekirdek.ayarla('POST /unlock', hata(401, 'Eski sürüm: kurtarma kodunuzu girin.'));
  await o.page.fill('#ksifre', 'x');
  await o.page.click('#sifreAcBtn');
  await o.sakin();
  assert.equal(await o.metin('sifreErr'), KART_KULLANILAMIYOR, 'no recovery code advice');

  o.cekirdek.ayarla('POST /unlock', () => { o.cekirdek.saglik({ unlocked: true }); return {}; });
  await o.page.fill('#ksifre', 'doğru');
  await o.page.click('#sifreAcBtn');
  await o.sakin();
  assert.deepEqual(await o.ekran(), ['opened']);
  assert.equal(await o.deger(() => document.getElementById('ksifre').value), '', 'cleared after a success');
  await o.kapat();
});

test('password unlock answered EIMZA_GEREKLI shows the e-mail + SMS block beside the PIN block', async () => {
  const o = await tezgah.ac({
    durum: { bagli: false },
    hazirla: (c) => c.ayarla('POST /unlock', hata(403, { kod: 'EIMZA_GEREKLI', mesaj: 'Bu kasa e-imzaya bağlı.' })),
  });
  await o.page.fill('#ksifre', 'şifre');
  await o.page.click('#sifreAcBtn');
  await o.sakin();
  assert.equal(await o.gorunurMu('sifreBlok'), false);
  assert.equal(await o.gorunurMu('epostaBlok'), true);
  assert.equal(await o.gorunurMu('pinBlok'), true);
  assert.equal(await o.metin('epostaAciklama'),
    'Bu kasa e-imzanıza bağlı. Kartınızla açamıyorsanız web panelinde kimliğinizi e-posta + SMS ile doğrulayıp e-imzanızı yeniden tanımlayın (aynı kart ya da yeni kart). Kasanız ve verileriniz olduğu gibi kalır; işlem sırasında kart PIN\'iniz bir kez sorulur.');
  assert.equal(await o.deger(() => window._eimzaGerekli), true);
  assert.equal(await o.metin('sifreErr'), '');
  // The flag outlives the poll; the password is never sent for a card-bound vault again.
  await o.cevrim(2);
  assert.equal(await o.gorunurMu('epostaBlok'), true);
  assert.notEqual(await o.metin('acBilgi'), 'Bu kasa e-imzaya bağlı değil.');
  await o.page.evaluate(() => { document.getElementById('ksifre').value = 'yine'; return sifreyleAc(); });
  await o.sakin();
  assert.equal(o.cekirdek.istekleri('POST', '/unlock').length, 1);
  assert.equal(await o.deger(() => document.getElementById('ksifre').value), '');
  await o.kapat();
});

test('e-mail + SMS: the shell command, its fallback to the web panel, and a plain browser', async () => {
  const durumlar = [
    { kopru: {}, beklenen: { komutlar: ['kurtarmayi_tarayicida_ac'], adres: null, pencere: [] } },
    { kopru: { kurtarmayi_tarayicida_ac: { hata: 'tarayici acilamadi: yok' } },
      beklenen: { komutlar: ['kurtarmayi_tarayicida_ac', 'tarayicida_ac'], adres: 'https://panel.morvena.invalid/avukat?kurtarma=eimza', pencere: [] } },
    { kopru: false, beklenen: { komutlar: [], adres: null, pencere: ['https://panel.morvena.invalid/avukat?kurtarma=eimza'] } },
  ];
  const o = await tezgah.ac({});
  for (const d of durumlar) {
    await o.yukle({ kopru: d.kopru, durum: DIREKT_KENDI_KART });
    await o.page.click('#kurtarLink');
    assert.equal(await o.gorunurMu('kurtarBlok'), true);
    await o.page.click('#kurtarPanelBtn');
    await o.sakin();
    const cagrilar = (await o.kopruCagrilari()).filter((c) => !['agent_taban', 'hazir'].includes(c.komut));
    const tarayici = cagrilar.find((c) => c.komut === 'tarayicida_ac');
    assert.deepEqual({
      komutlar: cagrilar.map((c) => c.komut),
      adres: tarayici ? tarayici.args.adres : null,
      pencere: await o.deger(() => window.__acilanlar),
    }, d.beklenen, JSON.stringify(d.kopru));
  }
  await o.kapat();
});

test('the lost-card link toggles its block and the restore offer', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  await o.page.evaluate(() => {
    window.__geriYukle = 0;
    window._geriYukleKartTazele = () => { window.__geriYukle++; };
    document.getElementById('geriYukleBlok').style.display = 'block';
  });
  assert.equal(await o.gorunurMu('kurtarLink'), true);
  assert.equal(await o.metin('kurtarLink'), 'Kartımı kaybettim');
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('kurtarBlok'), true);
  assert.equal(await o.deger(() => window._geriYukleGoster), true);
  assert.equal(await o.deger(() => window.__geriYukle), 1);
  assert.match(await o.metin('kurtarBlok'), /Kart kaybında kasanız ve verileriniz olduğu gibi kalır\. Web panelinde e-posta \+ SMS ile kimliğinizi doğrulayıp yeni bir e-imza tanımlarsınız\./);
  await o.page.click('#kurtarLink');
  assert.equal(await o.gorunurMu('kurtarBlok'), false);
  assert.equal(await o.deger(() => window._geriYukleGoster), false);
  assert.equal(await o.gorunurMu('geriYukleBlok'), false, 'closing hides the restore form');
  assert.equal(await o.deger(() => window.__geriYukle), 2);
  assert.equal(await o.deger(() => location.hash), '', 'the link does not navigate');
  await o.kapat();
});

test('no recovery code anywhere: the page never asks for one and never sends one', async () => {
  const o = await tezgah.ac({ durum: DIREKT_KENDI_KART });
  const metin = await o.deger(() => document.body.innerText + ' ' + [...document.querySelectorAll('input')].map((i) => i.id + ' ' + i.placeholder).join(' '));
  assert.doesNotMatch(metin, /kurtarma\s*kod/i);
  await o.page.fill('#epin', '123456');
  o.cekirdek.ayarla('POST /eimza5975/unlock', hata(409, { kod: 'PIN_KILITLI', mesaj: 'Kartınız kilitli. Kurtarma kodu ile açın.' }));
  await o.page.click('#acBtn');
  await o.sakin();
  assert.doesNotMatch(await o.metin('acErr'), /kurtarma\s*kod/i);
  for (const i of o.cekirdek.istekler) assert.doesNotMatch(JSON.stringify(i.govde || ''), /kurtarma|recovery/i);
  await o.kapat();
});
