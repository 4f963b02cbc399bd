'use strict';
// The lock screen's card evaluation: when the PIN field opens, what the info line says, the expiry
// warning, the fast poll while Adalet E-imza must be closed, and the card record.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { sayfaTezgahi, KOPUK, ASILI } = require('./harness.js');

const tezgah = sayfaTezgahi();
before(() => tezgah.baslat());
after(() => tezgah.bitir());

const EPOSTA_SMS = 'e-posta + SMS doğrulamasıyla e-imzanızı yeniden tanımlayın (kasanız ve verileriniz olduğu gibi kalır)';
const KART_MUHRU_ADALET = "Adalet E-imza açık; kasanız kartla doğrudan açılır — Adalet E-imza'yı kapatıp tekrar deneyin.";
const KART_KULLANILAMIYOR = 'E-imza kartı şu an kullanılamıyor. Kartla açamıyorsanız ' + EPOSTA_SMS + '.';
const ASKIDA = 'Adalet E-imza açık görünüyor ama yanıt vermiyor. Sistem tepsisinden kapatın; kasanız kartınızla açılır.';
const V2_PIN_HAKKI = "Kartınızda PIN hakkı azaldı. Kartı kilitlemeyin: PIN'inizi PUK ile yenileyin ya da " + EPOSTA_SMS + '.';
const ADALET_SURE_REDDI = "Adalet E-imza süresi dolmuş sertifikayla imza atmıyor. Adalet E-imza'yı sistem tepsisinden kapatın; kasanız kartınızla doğrudan açılır — PIN alanı kapanınca kendiliğinden açılır.";
const ADALET_BEKLENIYOR = "Adalet E-imza açılıyor ya da henüz yanıt vermiyor; hazır olduğunda PIN alanı kendiliğinden açılır. Uzun sürerse Adalet E-imza'yı kapatıp yeniden açın.";
const SURUCU_IPUCU = "TÜBİTAK BİLGEM'in resmî AKİS sürücüsünü (Akia) kurun: https://kart-destek.morvena.invalid/ → Destek → macOS";

const SAHIP = 'CN=Ayşe Yılmaz,SERIALNUMBER=12345678901,C=TR';
const DIREKT = { bagli: true, servis: false, dogrudan_kart: true, bagli_sahip: SAHIP };
const ADALET = { bagli: true, servis: true, dogrudan_kart: false, bagli_sahip: SAHIP };
const V2 = { bagli: true, kart_muhru_v2: true, dogrudan_kart: false, bagli_sahip: SAHIP };
const HICBIRI = { bagli: true, servis: false, dogrudan_kart: false, bagli_sahip: SAHIP };
const KENDI_KARTLAR = [{ sertifika_id: 's1', sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1', cert_serial: '0A1B' }];
const yabanciKasasi = (kart) => ({ profil: '', sebep: 'eslesme-yok', kartlar: [kart] });

const YENILENMIS_DOGRUDAN = 'Kartınızın sertifikası yenilenmiş: takılı kart Ayşe Yılmaz adına, ama bu kasaya bağlı sertifikadan farklı. Bu yüzden kasayı doğrudan açmaz ve PIN gönderilmedi. Yapmanız gereken: yenilenen e-imzanızı bu kasaya bir kez bağlamak — aşağıdaki “E-posta + SMS doğrulamasını başlat” düğmesi bunu yapar (kasanız ve verileriniz olduğu gibi kalır). Eski kartınız hâlâ duruyorsa onu takıp kasayı açabilir, sonra “Yenilenen kartımı bağla” diyebilirsiniz.';
const YENILENMIS_ADALET = 'Kartınızın sertifikası yenilenmiş: takılı kart Ayşe Yılmaz adına, ama bu kasaya bağlı sertifikadan farklı. Yenilenen e-imzanızı bu kasaya bir kez bağlamanız gerekiyor — “E-posta + SMS doğrulamasını başlat” düğmesi bunu yapar (kasanız ve verileriniz olduğu gibi kalır). Eski kartınız hâlâ duruyorsa onu takıp açabilirsiniz.';

// Expected outcome: bilgi (info line), acik (PIN field and button enabled), temiz (a typed PIN is
// cleared), ikinci (the second-lawyer box shown: its holder and its card's serial), zorla (the try-anyway
// link shown), hizli (fast poll running), eposta (the e-mail + SMS block shown).
const VARSAYILAN = { acik: false, temiz: false, ikinci: null, zorla: false, hizli: false, eposta: false };

const DURUMLAR = [
  { ad: 'password vault', durum: { bagli: false }, bilgi: 'Bu kasa e-imzaya bağlı değil.', sifre: true },
  { ad: 'status unreadable', durum: KOPUK, bilgi: 'E-imza durumu okunamadı; yeniden deneniyor…' },
  { ad: 'status answered 500', durum: { durum: 500, govde: { detail: 'iç hata' } }, bilgi: 'E-imza durumu okunamadı; yeniden deneniyor…' },

  // A foreign card comes before everything else.
  { ad: 'foreign card', durum: DIREKT, kk: yabanciKasasi({ sahip: 'CN=Mehmet Kaya,SERIALNUMBER=2', cert_serial: '0ABC', gecerlilik_sonu: '2027-01-01T00:00:00Z' }),
    bilgi: 'Takılı kart bu kasaya ait değil (Mehmet Kaya). Bu kasa Ayşe Yılmaz adına kurulu. Mehmet Kaya için ayrı kasaya aşağıdan geçebilirsiniz.',
    temiz: true, ikinci: ['Mehmet Kaya', '0ABC'] },
  { ad: 'foreign card, bound holder unknown', durum: { ...ADALET, bagli_sahip: undefined, kart: 'k', kartlar: KENDI_KARTLAR, sertifika_id: 's1' },
    kk: yabanciKasasi({ sahip: 'CN=Ayşe Yılmaz', cert_serial: '0ABC' }),
    bilgi: 'Takılı kart bu kasaya ait değil (Ayşe Yılmaz). Bu kasa başka bir e-imzaya bağlı. Ayşe Yılmaz için ayrı kasaya aşağıdan geçebilirsiniz.',
    temiz: true, ikinci: ['Ayşe Yılmaz', '0ABC'] },
  { ad: 'foreign card with an expired certificate', durum: V2,
    kk: yabanciKasasi({ sahip: 'CN=Mehmet Kaya', cert_serial: '0ABC', gecerlilik_sonu: '2024-01-15T10:00:00Z' }),
    bilgi: 'Takılı kart (Mehmet Kaya) algılandı, ancak e-imza sertifikasının süresi 15.01.2024 tarihinde dolmuş. Süresi dolmuş sertifikayla yeni kasa kurulamaz. Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyin; yenilenmiş kartınızı taktığınızda kasa kurulumu buradan açılır.',
    temiz: true },
  { ad: 'renewed certificate of the bound holder, direct mode', durum: DIREKT,
    kk: yabanciKasasi({ sahip: 'CN=AYŞE YILMAZ,SERIALNUMBER=12345678901', cert_serial: '0FFF', gecerlilik_sonu: '2027-01-01T00:00:00Z' }),
    bilgi: YENILENMIS_DOGRUDAN, temiz: true },

  // Strict v2 vault without a direct path.
  { ad: 'v2, Adalet E-imza open', durum: { ...V2, dogrudan_neden: 'ADALET_ACIK' }, bilgi: KART_MUHRU_ADALET, hizli: true },
  { ad: 'v2, Adalet E-imza process hung', durum: { ...V2, adalet_sureci: true }, bilgi: ASKIDA, hizli: true },
  { ad: 'v2, Adalet E-imza not answering', durum: { ...V2, dogrudan_neden: 'ADALET_YANIT_VERMIYOR' }, bilgi: ASKIDA, hizli: true },
  { ad: 'v2, no driver, card work not ready', durum: { ...V2, dogrudan_neden: 'SURUCU_YOK', kart_isi_hazir: false },
    bilgi: 'E-imza kart sürücünüz (AKİS, E-Tuğra, SafeSign vb.) bu bilgisayarda bulunamadı. Bu kasa kartınızla yalnız sürücü kuruluyken açılır (Adalet E-imza bu kasayı açamaz); kartınızın sağlayıcısının sürücüsünü kurun.',
    eposta: true },
  { ad: 'v2, not Windows, card work ready', durum: { ...V2, dogrudan_neden: 'WINDOWS_DEGIL', kart_isi_hazir: true },
    bilgi: "Bu kasa kartınızla yalnız Windows ve macOS'ta açılır (Adalet E-imza bu kasayı açamaz)." },
  { ad: 'v2, PIN attempts low', durum: { ...V2, dogrudan_neden: 'PIN_HAKKI_AZ' }, bilgi: V2_PIN_HAKKI, eposta: true },
  { ad: 'v2, attempt limit', durum: { ...V2, dogrudan_neden: 'DENEME_SINIRI' }, bilgi: V2_PIN_HAKKI, eposta: true },
  { ad: 'v2, reason without a v2 text', durum: { ...V2, dogrudan_neden: 'DPAPI_YOK' },
    bilgi: 'Kasanın kart mührü bu Windows hesabında çözülemiyor; ' + EPOSTA_SMS + '.', eposta: true },
  { ad: 'v2, unknown reason', durum: { ...V2, dogrudan_neden: 'YENI_NEDEN' }, bilgi: KART_KULLANILAMIYOR },
  { ad: 'v2 with a direct path goes to direct mode', durum: { ...V2, dogrudan_kart: true }, bilgi: 'Ayşe Yılmaz', acik: true, odak: true },

  // Neither Adalet E-imza nor a direct path.
  { ad: 'neither, macOS reason while card work is ready', durum: { ...HICBIRI, dogrudan_neden: 'WINDOWS_DEGIL', kart_isi_hazir: true },
    bilgi: "Bu bilgisayarda kart yalnız Adalet E-imza üzerinden kullanılabilir: Adalet E-imza'yı açın, PIN alanı kendiliğinden açılır." },
  { ad: 'neither, Adalet E-imza already opening', durum: { ...HICBIRI, dogrudan_neden: 'SURUCU_YOK', adalet_acik: true, kart_isi_hazir: true },
    bilgi: ADALET_BEKLENIYOR },
  { ad: 'neither, Adalet E-imza hung', durum: { ...HICBIRI, adalet_sureci: true, dogrudan_neden: 'SURUCU_YOK' }, bilgi: ASKIDA, hizli: true },
  { ad: 'neither, PIN locked', durum: { ...HICBIRI, dogrudan_neden: 'PIN_KILITLI' },
    bilgi: "Kart sürücünüz PIN'inizin kilitli olduğunu bildiriyor. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır ve kartınız Adalet üzerinden denenir; kart gerçekten kilitliyse Adalet de bunu söyler ve kilidi kart PUK'u ile açmanız gerekir. Yeni bir kartınız varsa " + EPOSTA_SMS + '.',
    eposta: true },
  { ad: 'neither, old card seal', durum: { ...HICBIRI, dogrudan_neden: 'SIKI_MOD', kart_isi_hazir: true },
    bilgi: "Kasanız eski kart mührünü taşıyor. Adalet E-imza'yı açarsanız kartınız kasayı açar (sonra Adalet'i kapatıp “Kartıma bağla” deyin); ya da " + EPOSTA_SMS + ' — kasa bu yolla kartınıza yeniden bağlanır.' },
  { ad: 'neither, check failed', durum: { ...HICBIRI, dogrudan_neden: 'DENETIM_HATASI', kart_isi_hazir: false },
    bilgi: 'Kart yolu denetlenemedi; birkaç saniye sonra tekrar deneyin.' },
  { ad: 'neither, no reason', durum: HICBIRI, bilgi: KART_KULLANILAMIYOR },

  // Direct mode.
  { ad: 'direct, own card', durum: DIREKT, bilgi: 'Ayşe Yılmaz', acik: true, odak: true },
  { ad: 'direct, holder unknown', durum: { ...DIREKT, bagli_sahip: undefined }, bilgi: 'E-imza kartınız', acik: true, odak: true },
  { ad: 'direct, empty reader', durum: DIREKT, kk: { profil: '', sebep: 'kart-yok', kartlar: [] },
    bilgi: 'Kart aranıyor… (0 sn). Bu kasa Ayşe Yılmaz adına kurulu; e-imza kartınızı takın — takılıysa birkaç saniye içinde algılanır (Windows kart servisi yeni takılan kartı hazırlarken bu süre uzayabilir). PIN gönderilmedi.',
    temiz: true },
  { ad: 'direct, unreadable card', durum: DIREKT, kk: { profil: '', sebep: 'kart-okunamadi', platform: 'win32' },
    bilgi: "Kart okuyucuda bir kart var, ancak karttaki sertifika şu an okunamıyor. Önce Adalet E-imza'yı kapatıp yeniden açın — bu durumun en sık nedeni Adalet'in kart oturumunun bayatlamasıdır. Geçmezse kartı çıkarıp yeniden takın. Yine sürerse kartınızın sürücüsünü yeniden kurun. PIN gönderilmedi. Bu kasa Ayşe Yılmaz adına kurulu.",
    acik: true },
  { ad: 'direct, unreadable on a Mac without driver, Adalet closed', durum: DIREKT,
    kk: { profil: '', sebep: 'kart-okunamadi', platform: 'darwin', okuyucu: 'ACS ACR39U', dogrudan_neden: 'SURUCU_YOK', adalet_acik: false },
    bilgi: "Kart okuyucuda (ACS ACR39U) bir kart var, ancak okunamıyor: Adalet E-imza kapalı ve bu Mac'te kartın sürücüsü (AKİS) kurulu değil. Adalet E-imza'yı açın ya da " + SURUCU_IPUCU + '. PIN gönderilmedi. Bu kasa Ayşe Yılmaz adına kurulu.',
    acik: true },
  { ad: 'direct, unreadable on a Mac without driver, Adalet open', durum: DIREKT,
    kk: { profil: '', sebep: 'kart-okunamadi', platform: 'darwin', dogrudan_neden: 'SURUCU_YOK', adalet_acik: true },
    bilgi: "Kart okuyucuda bir kart var, ancak Adalet E-imza bu karttaki sertifikayı okuyamıyor ve bu Mac'te kartın sürücüsü (AKİS) kurulu değil. " + SURUCU_IPUCU + ". Kurduktan sonra Adalet E-imza'yı kapatıp açın ve kartı yeniden takın. PIN gönderilmedi. Bu kasa Ayşe Yılmaz adına kurulu.",
    acik: true },
  { ad: 'direct, old AKİS card on a Mac', durum: DIREKT,
    kk: { profil: '', sebep: 'kart-okunamadi', platform: 'darwin', eski_akis: true, okuyucu: 'R1' },
    bilgi: "Takılı kartınız (R1) eski kuşak bir AKİS kartı (v1.2) ve bu Mac'te okunamadı; aynı kart Windows bilgisayarda çalışıyor. Kartınızı Windows'ta kullanın ya da e-imza sağlayıcınızdan (ör. E-Tuğra) yeni kartla yenileyin. PIN gönderilmedi. Bu kasa Ayşe Yılmaz adına kurulu.",
    temiz: true },

  // Adalet E-imza mode.
  { ad: 'Adalet, two cards', durum: { ...ADALET, kart: 'k', coklu_kart_engeli: true, kart_sayisi: 2, kartlar: [{ sahip: 'CN=Ayşe Yılmaz', sertifika_id: 'x' }, { sahip: 'CN=Mehmet Kaya,O=Baro', sertifika_id: 'x' }] },
    bilgi: 'Bu bilgisayarda 2 e-imza kartı takılı (Ayşe Yılmaz · Mehmet Kaya). Adalet E-imza hangi karta PIN göndereceğini ayırt edemiyor — yalnız KENDİ kartınızı takılı bırakın. PIN gönderilmedi.' },
  { ad: 'Adalet, several cards, count unknown, one nameless', durum: { ...ADALET, kart: 'k', coklu_kart_engeli: true, kartlar: [{ sahip: '' }, { sahip: 'CN=Mehmet Kaya' }] },
    bilgi: 'Bu bilgisayarda 2 e-imza kartı takılı (Mehmet Kaya). Adalet E-imza hangi karta PIN göndereceğini ayırt edemiyor — yalnız KENDİ kartınızı takılı bırakın. PIN gönderilmedi.' },
  { ad: 'Adalet, no card', durum: ADALET, bilgi: 'Kartınızı takın…', temiz: true },
  { ad: 'Adalet, empty list for a few seconds', durum: { ...ADALET, adalet_kart_bekleme_sn: 5.7 },
    bilgi: 'Kart aranıyor — Adalet E-imza kartınızı henüz listelemedi… (5 sn). Kartı takılı bırakın. PIN gönderilmedi.', temiz: true },
  { ad: 'Adalet, empty list for long, direct possible', durum: { ...ADALET, adalet_kart_bekleme_sn: 25, dogrudan_altyapi: true, dogrudan_neden: 'ADALET_ACIK' },
    bilgi: "Kart aranıyor — Adalet E-imza kartınızı henüz listelemedi… (25 sn). Kartı takılı bırakın. Adalet E-imza kart listesini yalnız okuyucu takılıp çıkarıldığında yeniler; takılı okuyucuya sonradan sokulan kartı görmeyebilir. Kart okuyucuyu çıkarıp yeniden takın ya da Adalet E-imza'yı kapatın — kasanız kartınızla doğrudan açılır, PIN alanı kendiliğinden açılır. PIN gönderilmedi.",
    temiz: true, hizli: true },
  { ad: 'Adalet, empty list for long, no direct path', durum: { ...ADALET, adalet_kart_bekleme_sn: 20, dogrudan_altyapi: true, dogrudan_neden: 'SURUCU_YOK' },
    bilgi: "Kart aranıyor — Adalet E-imza kartınızı henüz listelemedi… (20 sn). Kartı takılı bırakın. Adalet E-imza kart listesini yalnız okuyucu takılıp çıkarıldığında yeniler; takılı okuyucuya sonradan sokulan kartı görmeyebilir. Kart okuyucuyu çıkarıp yeniden takın ya da Adalet E-imza'yı kapatıp yeniden açın. PIN gönderilmedi.",
    temiz: true },
  { ad: 'Adalet, card list did not answer, direct possible', durum: { ...ADALET, adalet_kart_bekleme_sn: -3, adalet_kart_listesi_hata: true, dogrudan_altyapi: true },
    bilgi: "Adalet E-imza kart listesine yanıt vermedi (0 sn). Adalet E-imza'yı sistem tepsisinden kapatıp kapalı bırakın — kasanız kartınızla doğrudan açılır, PIN alanı kendiliğinden açılır. PIN gönderilmedi.",
    temiz: true, hizli: true },
  { ad: 'Adalet, card list did not answer, no direct path', durum: { ...ADALET, adalet_kart_bekleme_sn: 9, adalet_kart_listesi_hata: true },
    bilgi: "Adalet E-imza kart listesine yanıt vermedi (9 sn). Adalet E-imza'yı sistem tepsisinden kapatıp yeniden açın. PIN gönderilmedi.", temiz: true },
  { ad: 'Adalet, no card but an unreadable one in the reader', durum: ADALET, kk: { profil: '', sebep: 'kart-okunamadi' },
    bilgi: "Kart okuyucuda bir kart var, ancak karttaki sertifika şu an okunamıyor. Önce Adalet E-imza'yı kapatıp yeniden açın — bu durumun en sık nedeni Adalet'in kart oturumunun bayatlamasıdır. Geçmezse kartı çıkarıp yeniden takın. Yine sürerse kartınızın sürücüsünü yeniden kurun. PIN gönderilmedi.",
    temiz: true },
  { ad: 'Adalet, the inserted card is not this vault\'s', durum: { ...ADALET, kart: 'k', bagli_kart_takili: false, kart_ozet_var: true, kartlar: [{ sertifika_id: 'm', sahip: 'CN=Mehmet Kaya,SERIALNUMBER=2', cert_serial: '77' }] },
    bilgi: 'Takılı kart size ait değil (Mehmet Kaya). Kendi kartınızı takın.', zorla: true, ikinci: ['Mehmet Kaya', '77'] },
  { ad: 'Adalet, a nameless card that is not this vault\'s', durum: { ...ADALET, kart: 'k', bagli_kart_takili: false, kart_ozet_var: true, kartlar: [{ sertifika_id: 'm' }] },
    bilgi: 'Kasanıza bağlı kart takılı değil.', zorla: true },
  { ad: 'Adalet, renewed certificate of the bound holder', durum: { ...ADALET, kart: 'k', bagli_kart_takili: false, kart_ozet_var: true, kartlar: [{ sertifika_id: 'y', sahip: 'CN=Ayse YILMAZ,SERIALNUMBER=12345678901', cert_serial: '78' }] },
    bilgi: YENILENMIS_ADALET, zorla: true },
  { ad: 'Adalet, expired certificate refused', durum: { ...ADALET, kart: 'k', adalet_sure_reddi: true, kartlar: KENDI_KARTLAR, sertifika_id: 's1' },
    bilgi: ADALET_SURE_REDDI, temiz: true, hizli: true },
  { ad: 'Adalet, own card', durum: { ...ADALET, kart: 'k', sahip: 'CN=Ayşe Yılmaz,SERIALNUMBER=1', sertifika_id: 's1', kartlar: KENDI_KARTLAR },
    bilgi: 'Ayşe Yılmaz', acik: true, odak: true, kayit: '0A1B' },
  { ad: 'Adalet, own card, holder unknown', durum: { ...ADALET, kart: 'k', sertifika_id: 's1', kartlar: [{ sertifika_id: 's1' }] },
    bilgi: 'E-imza kartı', acik: true, odak: true },
];

test('the lock-screen evaluation: every branch, its text and whether the PIN can go to the card', async () => {
  const o = await tezgah.ac({});
  for (const d of DURUMLAR) {
    const b = { ...VARSAYILAN, ...d };
    await o.yukle({ durum: d.durum });
    const sonuc = await o.page.evaluate(async (kk) => {
      window._sonKartKasasi = kk;
      // Only what this evaluation records counts (the one at load saw no card-to-vault answer).
      window.__kopruCagrilari.length = 0;
      _kartEsle._son = '';
      // Each case stands for a fresh appearance of the lock screen, where the PIN field may take the focus.
      _pinOdaklandi = false;
      document.activeElement.blur();
      const pin = document.getElementById('epin');
      pin.value = '1234';
      await eimzaAcDurum();
      return {
        bilgi: document.getElementById('acBilgi').textContent,
        acik: !pin.disabled && !document.getElementById('acBtn').disabled,
        temiz: pin.value === '',
        ikinci: (() => {
          const kutu = document.getElementById('ikinciKutu');
          return kutu ? [kutu.querySelector('button').textContent, kutu.getAttribute('data-seri')] : null;
        })(),
        zorla: (() => {
          const kutu = document.getElementById('zorlaKutu');
          return kutu ? kutu.textContent : null;
        })(),
        hizli: window._adaletKapatBekle > 0,
        eposta: document.getElementById('epostaBlok').style.display === 'block',
        sifre: document.getElementById('sifreBlok').style.display === 'block',
        odak: document.activeElement === pin,
        kayit: (window.__kopruCagrilari || []).filter((c) => c.komut === 'profil_kart_kaydet').map((c) => c.args.parmakizi),
      };
    }, d.kk || null);
    assert.deepEqual(sonuc, {
      bilgi: b.bilgi,
      acik: b.acik,
      temiz: b.temiz,
      ikinci: b.ikinci && [b.ikinci[0] + ' kasasına geç (bu bilgisayarda ayrı kasa)', b.ikinci[1]],
      zorla: b.zorla ? 'Bu kart benim — yine de dene' : null,
      hizli: b.hizli,
      eposta: b.eposta,
      sifre: !!d.sifre,
      odak: !!d.odak,
      kayit: d.kayit ? [d.kayit] : [],
    }, d.ad);
    if (!b.acik) assert.equal(await o.deger(() => document.getElementById('acBtn').disabled), true, d.ad);
  }
  await o.kapat();
});

test('the reason text: the strict-vault text where one exists, else the plain one, else nothing', async () => {
  const o = await tezgah.ac({});
  const sonuc = await o.page.evaluate(() => [
    _dogrudanSinirMetni({ dogrudan_neden: 'KAPALI' }),
    _dogrudanSinirMetni({ dogrudan_neden: 'KAPALI', kart_muhru_v2: true }),
    _dogrudanSinirMetni({ dogrudan_neden: 'BILESEN_YOK' }),
    _dogrudanSinirMetni({ dogrudan_neden: 'BILESEN_YOK', kart_muhru_v2: true }),
    _dogrudanSinirMetni({ dogrudan_neden: 'DESTEKLENMIYOR', kart_muhru_v2: true }),
    _dogrudanSinirMetni({ dogrudan_neden: 'toString' }),
    _dogrudanSinirMetni({}),
    _dogrudanSinirMetni(null),
  ]);
  assert.deepEqual(sonuc, [
    "Doğrudan kart yolu bu bilgisayarda kapatılmış. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır.",
    'Kart yolu bu bilgisayarda kapatılmış.',
    "Kart bileşeni bu kurulumda yok (uygulamayı güncelleyin). Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır.",
    'Kart bileşeni bu kurulumda yok; uygulamayı güncelleyin.',
    "Kartınız bu bilgisayarda doğrudan kullanılamıyor. Adalet E-imza'yı açarsanız PIN alanı kendiliğinden açılır; ya da " + EPOSTA_SMS + '.',
    '', '', '',
  ]);
  await o.kapat();
});

test('nothing changes while a card request is in flight', async () => {
  const o = await tezgah.ac({ durum: DIREKT });
  const once = await o.deger(() => [document.getElementById('acBilgi').textContent, document.getElementById('acBtn').disabled]);
  o.cekirdek.durum({ ...V2, dogrudan_neden: 'ADALET_ACIK' });
  await o.page.evaluate(async () => {
    window._kartIslemi = true;
    document.getElementById('epin').value = '1234';
    await eimzaAcDurum();
  });
  assert.deepEqual(await o.deger(() => [document.getElementById('acBilgi').textContent, document.getElementById('acBtn').disabled]), once);
  assert.equal(await o.deger(() => document.getElementById('epin').value), '1234');
  assert.equal(await o.deger(() => window._adaletKapatBekle), 0);
  await o.kapat();
});

test('direct mode, empty reader: the count runs up, gains the 30-second advice, and resets on insertion', async () => {
  const o = await tezgah.ac({ durum: DIREKT });
  const bos = { profil: '', sebep: 'kart-yok', kartlar: [] };
  await o.page.evaluate((kk) => { window._sonKartKasasi = kk; }, bos);
  await o.cevrim();
  assert.match(await o.metin('acBilgi'), /^Kart aranıyor… \(0 sn\)\. Bu kasa Ayşe Yılmaz adına kurulu; /);
  await o.cevrim(9);
  const yirmiYedi = await o.metin('acBilgi');
  assert.match(yirmiYedi, /^Kart aranıyor… \(27 sn\)\./);
  assert.doesNotMatch(yirmiYedi, /30 saniyeyi geçti/);
  await o.cevrim();
  assert.equal(await o.metin('acBilgi'),
    'Kart aranıyor… (30 sn). Bu kasa Ayşe Yılmaz adına kurulu; e-imza kartınızı takın — takılıysa birkaç saniye içinde algılanır (Windows kart servisi yeni takılan kartı hazırlarken bu süre uzayabilir). 30 saniyeyi geçti: kartı çıkarıp yeniden takın; okuyucu ışığı yanmıyorsa başka bir USB girişi deneyin. PIN gönderilmedi.');
  assert.equal(await o.etkinMi('epin'), false);
  // The bound card is inserted: the field opens and the count starts over next time.
  await o.page.evaluate(() => { window._sonKartKasasi = { profil: 'varsayilan', aktif_mi: true, kartlar: [] }; });
  await o.cevrim();
  assert.equal(await o.metin('acBilgi'), 'Ayşe Yılmaz');
  assert.equal(await o.etkinMi('epin'), true);
  await o.page.evaluate((kk) => { window._sonKartKasasi = kk; }, bos);
  await o.cevrim();
  assert.match(await o.metin('acBilgi'), /^Kart aranıyor… \(0 sn\)\./);
  await o.kapat();
});

test('strict vault: the PIN field opens within a second of closing Adalet E-imza', async () => {
  const o = await tezgah.ac({ durum: { ...V2, dogrudan_neden: 'ADALET_ACIK' } });
  o.cekirdek.ayarla('GET /eimza5975/adalet-durum', { adalet_acik: true });
  assert.equal(await o.metin('acBilgi'), KART_MUHRU_ADALET);
  assert.equal(await o.etkinMi('epin'), false);
  // Polls at +1 s, +2 s, +3 s (the 3-second cycle repeats the text at +3 s and extends the poll).
  for (let i = 0; i < 3; i++) await o.ilerle(1000);
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length, 3);
  // The lawyer closes Adalet E-imza: the core now reaches the card directly.
  o.cekirdek.ayarla('GET /eimza5975/adalet-durum', { adalet_acik: false });
  o.cekirdek.durum({ ...V2, dogrudan_kart: true });
  const durumOnce = o.cekirdek.istekleri('GET', '/eimza5975/durum').length;
  await o.ilerle(999);
  assert.equal(await o.etkinMi('epin'), false);
  await o.ilerle(1);
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/durum').length, durumOnce + 1, 'evaluated by the fast poll, not the cycle');
  assert.equal(await o.etkinMi('epin'), true);
  assert.equal(await o.metin('acBilgi'), 'Ayşe Yılmaz');
  assert.equal(await o.deger(() => window._adaletKapatBekle), 0);
  // The poll ended with it.
  const sayi = o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length;
  await o.ilerle(1000);
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length, sayi);
  await o.kapat();
});

test('strict vault: with a slow core the fast poll still has one request out at a time', async () => {
  const o = await tezgah.ac({ durum: { ...V2, dogrudan_neden: 'ADALET_ACIK' } });
  o.cekirdek.ayarla('GET /eimza5975/adalet-durum', ASILI);
  // Each request waits out its 4 s time-out; the cycles meanwhile keep asking for the poll.
  for (let i = 0; i < 12; i++) {
    await o.ilerle(1000);
    const bekleyen = await o.deger(() => window.__bekleyenIstekler());
    const acik = o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').filter((r) => bekleyen.includes(r.sira));
    assert.ok(acik.length <= 1, `${acik.length} poll requests at once at ${i + 1} s`);
  }
  // Over 12 s: requests at 1 s, 6 s and 11 s (4 s time-out, then 1 s pause), never two at once.
  assert.equal(o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length, 3);
  await o.kapat();
});

test('the fast poll stops 5 minutes after the last request to close Adalet E-imza, and restarts on the next', async () => {
  const o = await tezgah.ac({ durum: DIREKT });
  o.cekirdek.ayarla('GET /eimza5975/adalet-durum', { adalet_acik: true });
  o.cekirdek.ayarla('POST /eimza5975/unlock', { durum: 409, govde: { detail: { kod: 'ADALET_YANIT_VERMIYOR' } } });
  const yokla = () => o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length;
  await o.page.fill('#epin', '123456');
  await o.page.click('#acBtn');
  await o.sakin();
  await o.ilerle(1000);
  assert.equal(yokla(), 1);
  await o.ilerle(1000);
  assert.equal(yokla(), 2);
  // Jumps fire each due timer once: one poll per jump while the deadline holds.
  for (let i = 0; i < 4; i++) await o.page.clock.fastForward(60000), await o.sakin();
  await o.page.clock.fastForward(56000);
  await o.sakin();
  const sonBeklenen = yokla();
  assert.ok(sonBeklenen >= 7, `still polling just before the deadline (${sonBeklenen})`);
  // Around the 5-minute mark the poll sees its deadline passed.
  for (let i = 0; i < 3; i++) await o.ilerle(1000);
  const durdu = yokla();
  assert.ok(durdu - sonBeklenen <= 2, `${durdu - sonBeklenen} polls past the deadline`);
  assert.equal(await o.deger(() => window._adaletKapatBekle), 0);
  await o.cevrim(3);
  assert.equal(yokla(), durdu, 'stopped');
  // The next such text starts it again.
  await o.page.fill('#epin', '123456');
  await o.page.click('#acBtn');
  await o.sakin();
  await o.ilerle(1000);
  assert.equal(yokla(), durdu + 1);
  await o.kapat();
});

test('the fast poll ends on a 404 (older core) and when the lock screen is left', async () => {
  const o = await tezgah.ac({ durum: { ...V2, dogrudan_neden: 'ADALET_ACIK' } });
  const yokla = () => o.cekirdek.istekleri('GET', '/eimza5975/adalet-durum').length;
  // No route for the endpoint: the stand-in core answers 404.
  await o.ilerle(1000);
  assert.equal(yokla(), 1);
  await o.ilerle(1000);
  await o.ilerle(900);
  assert.equal(yokla(), 1, 'no poll after the 404');
  assert.equal(await o.deger(() => window._adaletKapatBekle), 0);

  o.cekirdek.ayarla('GET /eimza5975/adalet-durum', { adalet_acik: true });
  await o.ilerle(100); // the 3-second cycle shows the text again and restarts the poll
  await o.ilerle(1000);
  assert.equal(yokla(), 2);
  o.cekirdek.saglik({ unlocked: true });
  await o.ilerle(2000); // the cycle moves to the open screen
  const sayi = yokla();
  await o.ilerle(1000);
  await o.ilerle(1000);
  assert.ok(yokla() <= sayi + 1);
  const son = yokla();
  await o.ilerle(1000);
  assert.equal(yokla(), son);
  assert.equal(await o.deger(() => window._adaletKapatBekle), 0);
  await o.kapat();
});

test('a block this evaluation opened by itself closes when the card path is ready; a requested one stays', async () => {
  const o = await tezgah.ac({ durum: { ...V2, dogrudan_neden: 'SURUCU_YOK', kart_isi_hazir: false } });
  assert.equal(await o.gorunurMu('epostaBlok'), true);
  assert.deepEqual(await o.deger(() => [window._eimzaGerekli, window._eimzaGerekliKaynak]), [true, 'kurtarma']);
  await o.cevrim(2);
  assert.equal(await o.gorunurMu('epostaBlok'), true, 'stays while the path is not ready');
  o.cekirdek.durum(DIREKT);
  await o.cevrim();
  assert.equal(await o.gorunurMu('epostaBlok'), false);
  assert.deepEqual(await o.deger(() => [window._eimzaGerekli, window._eimzaGerekliKaynak]), [false, '']);
  assert.equal(await o.etkinMi('epin'), true);

  // Opened because the core said the vault needs the e-signature: not this evaluation's to close.
  await o.page.evaluate(() => { window._eimzaGerekli = true; window._eimzaGerekliKaynak = ''; _sifreBlokYaz(); });
  await o.cevrim(2);
  assert.equal(await o.gorunurMu('epostaBlok'), true);
  assert.equal(await o.gorunurMu('pinBlok'), true);
  await o.kapat();
});

test('a new set of listed cards drops the try-anyway choice and the boxes of the old cards', async () => {
  const kendi = { ...ADALET, kart: 'k', sahip: 'CN=Ayşe Yılmaz', sertifika_id: 's1', kartlar: KENDI_KARTLAR };
  const o = await tezgah.ac({ durum: kendi });
  const kutular = () => o.page.evaluate(() => {
    window._zorlaSecim = 's9';
    for (const id of ['zorlaKutu', 'ikinciKutu']) {
      const k = document.createElement('div');
      k.id = id;
      document.getElementById('acErr').after(k);
    }
  });
  const durum = () => o.deger(() => [window._zorlaSecim, !!document.getElementById('zorlaKutu'), !!document.getElementById('ikinciKutu')]);
  await kutular();
  await o.cevrim(2);
  assert.deepEqual(await durum(), ['s9', true, true], 'same cards: kept');
  o.cekirdek.durum({ ...kendi, kartlar: [...KENDI_KARTLAR, { sertifika_id: 's2', sahip: 'CN=Mehmet Kaya' }] });
  await o.cevrim();
  assert.deepEqual(await durum(), ['', false, false]);
  await o.kapat();
});

test('the second-lawyer box of another card goes; the one for this card stays', async () => {
  const o = await tezgah.ac({ durum: DIREKT });
  const kur = (seri) => o.page.evaluate((s) => {
    const eski = document.getElementById('ikinciKutu');
    if (eski) eski.remove();
    const k = document.createElement('div');
    k.id = 'ikinciKutu';
    k.setAttribute('data-kimlik', _kartKimligi('CN=Mehmet Kaya', s));
    document.getElementById('acErr').after(k);
  }, seri);
  await o.page.evaluate(() => {
    window._ikinciAvukatGoster = () => {};
    window._sonKartKasasi = { profil: '', sebep: 'eslesme-yok', kartlar: [{ sahip: 'CN=Mehmet Kaya', cert_serial: '00:0a:bc' }] };
  });
  await kur('0ABC');
  await o.cevrim();
  assert.equal(await o.deger(() => !!document.getElementById('ikinciKutu')), true, 'same serial after normalisation');
  await kur('0ABD');
  await o.cevrim();
  assert.equal(await o.deger(() => !!document.getElementById('ikinciKutu')), false);
  await o.kapat();
});

test('the own card is recorded with the shell once per card, not on every cycle', async () => {
  const kendi = { ...ADALET, kart: 'k', sahip: 'CN=Ayşe Yılmaz', sertifika_id: 's1', kartlar: KENDI_KARTLAR };
  const o = await tezgah.ac({ durum: kendi });
  await o.cevrim(3);
  assert.deepEqual((await o.kopruCagrilari('profil_kart_kaydet')).map((c) => c.args), [{ parmakizi: '0A1B', profil: 'varsayilan' }]);
  o.cekirdek.durum({ ...kendi, sertifika_id: 's2', kartlar: [{ sertifika_id: 's2', sahip: 'CN=Ayşe Yılmaz', cert_serial: '0C' }] });
  await o.cevrim();
  assert.deepEqual((await o.kopruCagrilari('profil_kart_kaydet')).map((c) => c.args), [{ parmakizi: '0A1B', profil: 'varsayilan' }, { parmakizi: '0C', profil: 'varsayilan' }]);

  // A failed record is tried again at the next sighting.
  await o.yukle({ durum: kendi, kopru: { profil_kart_kaydet: { hata: 'yazılamadı' } } });
  await o.cevrim(2);
  assert.equal((await o.kopruCagrilari('profil_kart_kaydet')).length, 3);

  await o.yukle({ durum: kendi, kopru: false });
  assert.equal(await o.etkinMi('epin'), true, 'no bridge: the card is simply not recorded');
  await o.kapat();
});

// ---- Expiry warning ---------------------------------------------------------------------------------

const UYARI = (tarih) => `E-imza sertifikanızın (Ayşe Yılmaz) süresi ${tarih} tarihinde doldu. Kasanızı bu kartla açabilirsiniz ama belge imzalayamazsınız. Sertifikanızı e-imza hizmet sağlayıcınızdan yenileyin. Yenilenen kart bu kasayı doğrudan açmaz: kasanızı eski kartınızla açıp yenilenen kartınızı takın ve “Yenilenen kartımı bağla” adımıyla bir kez bağlayın. Eski kartınız yoksa “Kartımı kaybettim” yolundan e-posta + SMS ile yenilenen kartınızı tanımlayın (verileriniz kalır).`;

test('an expired bound certificate at 22:09 UTC is dated the next day, whatever the computer\'s zone', async () => {
  for (const zamanDilimi of ['UTC', 'America/Los_Angeles', 'Asia/Tokyo']) {
    const o = await tezgah.ac({ zamanDilimi, durum: { ...DIREKT, bagli_gecerlilik_sonu: '2024-03-10T22:09:00Z' } });
    assert.equal(await o.gorunurMu('sureUyari'), true, zamanDilimi);
    assert.equal(await o.metin('sureUyari'), UYARI('11.03.2024'), zamanDilimi);
    assert.deepEqual(await o.page.evaluate(() => [_trTarih('2024-03-10T20:59:00Z'), _trTarih('2024-12-31T21:00:00Z'), _trTarih('bozuk'), _trTarih(null)]),
      ['10.03.2024', '01.01.2025', '', ''], zamanDilimi);
    await o.kapat();
  }
});

test('the expiry warning: hidden for a valid, unknown or unbound certificate, kept through a failed read', async () => {
  const o = await tezgah.ac({ durum: { ...DIREKT, bagli_sahip: undefined, bagli_gecerlilik_sonu: '2024-03-01' } });
  assert.match(await o.metin('sureUyari'), /^E-imza sertifikanızın süresi 01\.03\.2024 tarihinde doldu\./);
  assert.equal(await o.deger(() => getComputedStyle(document.getElementById('sureUyari')).color), 'rgb(125, 106, 37)');
  o.cekirdek.durum(KOPUK);
  await o.cevrim();
  assert.equal(await o.gorunurMu('sureUyari'), true, 'a transient error does not make it blink');
  for (const durum of [
    { ...DIREKT, bagli_gecerlilik_sonu: '2030-01-01T00:00:00Z' },
    { ...DIREKT },
    { ...DIREKT, bagli_gecerlilik_sonu: 'bilinmiyor' },
    { bagli: false, bagli_gecerlilik_sonu: '2020-01-01T00:00:00Z' },
  ]) {
    o.cekirdek.durum({ ...DIREKT, bagli_gecerlilik_sonu: '2024-03-01' });
    await o.cevrim();
    assert.equal(await o.gorunurMu('sureUyari'), true);
    o.cekirdek.durum(durum);
    await o.cevrim();
    assert.equal(await o.gorunurMu('sureUyari'), false, JSON.stringify(durum));
    assert.equal(await o.metin('sureUyari'), '', JSON.stringify(durum));
  }
  await o.kapat();
});
