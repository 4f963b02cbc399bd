// The bundle repair at start against a fake bundle and fake xattr/codesign: every situation with its exact
// log lines, the note the diagnosis command hands the page, the tools' calls and the core file's mode.
#include "repair/bundle_repair.h"

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "bundle_fixture.h"
#include "core/diagnosis.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using P = fs::perms;

// In octal this is 0644, readable by everyone but executable by nobody. The repair therefore has
// to act on it, while 0755 below is the mode it should end with.
constexpr P k644 = P::owner_read | P::owner_write | P::group_read | P::others_read;
constexpr P k755 = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;

// The lines and notes as the user and the log reader see them.
const std::string kPaket = "[mac] paket: {P}";
const std::string kGelistirme = "[mac] paket yolu çözülemedi (geliştirme koşumu) — onarım atlandı.";
const std::string kTranslocation = "[mac] uygulama App Translocation kopyasindan calisiyor (Uygulamalar'a tasinmamis).";
const std::string kDmg = "[mac] HATA: uygulama /Volumes altından (dmg içinden) çalışıyor — çekirdek başlatılamaz.";
const std::string kYok = "[mac] HATA: çekirdek ikilisi pakette yok: {C}";
const std::string kIzin = "[mac] çekirdek ikilisine çalıştırma izni verildi.";
const std::string kKarantinaYok = "[mac] karantina işareti yok.";
const std::string kGercekKimlik = "[mac] paket gerçek kimlikle imzalı — imzaya dokunulmadı.";
const std::string kImzaGecerli = "[mac] çekirdek imzası geçerli.";
// The notes are written out in full because the page shows them word for word. A note is a
// different text from the log line of the same situation, so the tests compare both.
const std::string kTranslocationNotu =
    "Uygulama macOS'un geçici (salt okunur) kopyasından çalışıyor; bu yüzden güvenlik çekirdeği başlatılamıyor "
    "olabilir. Uygulamayı kapatın, simgeyi Uygulamalar klasörüne sürükleyin ve oradan açın.";
const std::string kDmgNotu =
    "Uygulama, indirdiğiniz disk görüntüsünün (.dmg) İÇİNDEN çalışıyor. Bu birim salt okunur olduğu için güvenlik "
    "çekirdeği başlatılamaz. Uygulamayı kapatın, simgeyi Uygulamalar klasörüne sürükleyin ve oradan açın.";
const std::string kYokNotu =
    "Paketin içinde güvenlik çekirdeği dosyası bulunamadı; kurulum eksik inmiş olabilir. Uygulamayı silip indirme "
    "sayfasından yeniden kurun.";
const std::string kKarantinaNotu =
    "macOS karantina işareti kaldırılamadı (uygulama yazılamaz bir konumda olabilir). Uygulamayı Uygulamalar "
    "klasörüne taşıyıp yeniden açın.";
const std::string kDisaridaNotu =
    "Paketin içindeki güvenlik çekirdeği dosyası paketin dışındaki bir dosyayı gösteriyor; kurulum bozulmuş "
    "olabilir. Uygulamayı silip indirme sayfasından yeniden kurun.";

// The tools' calls as the fakes record them.
const std::string kXattrOku = "xattr [-p] [com.apple.quarantine] [{C}]";
// The suffix lets the recorded call tell whether the core could be executed when xattr ran. The
// case that starts at mode 644 expects it too, which holds only if the permission step comes
// before the quarantine step.
const std::string kXattrOkuX = kXattrOku + " (çalıştırılabilir)";
// The mark is read from the core alone but removed from the whole bundle, hence {P} and the
// recursive flag here against {C} above.
const std::string kXattrSil = "xattr [-dr] [com.apple.quarantine] [{P}]";
const std::string kImzaBilgisi = "codesign [-dv] [--verbose=2] [{P}]";
// The bundle is asked who signed it, but verifying and re-signing aim at the core file alone.
const std::string kDogrula = "codesign [--verify] [--no-strict] [{C}]";
const std::string kYenidenImzala = "codesign [--force] [--sign] [-] [{C}]";

// What the tools print on a real system, shortened.
const Yanit kKarantinaVar{0, "0083;6581b2c4;Safari;A1B2C3D4-0000-4000-8000-000000000001\n", ""};
// The three fields are exit code, standard output and standard error. The signature details sit in
// the third because codesign prints them to standard error.
const Yanit kKimlikli{0, "", "Executable={P}/Contents/MacOS/morvena-lunvar\nAuthority=Developer ID Application\nSignature size=8979\n"};
const Yanit kAdHoc{0, "", "Executable={P}/Contents/MacOS/morvena-lunvar\nSignature=adhoc\nTeamIdentifier=not set\n"};
// The query itself fails here, and the repair must treat that like an ad-hoc signature: it goes on
// to verify the core instead of stopping.
const Yanit kImzasiz{1, "", "{P}: code object is not signed at all\n"};
const Yanit kGecerli{0, "", ""};
const Yanit kGecersiz{1, "", "{C}: invalid signature (code or signature have been modified)\n"};

// Places for the bundle, relative to the test's own folder, so that no real system folder is
// involved.
const char* kKurulu = "Applications";
const char* kTasinmis = "private/var/folders/zz/T/AppTranslocation/4F1C2D3E/d";
// It has to begin with the folder Volumes, because onar() names exactly that folder under the
// bundle's root as the place of disk images.
const char* kDiskGoruntusu = "Volumes/Morvena Lunvar";

// A test builds a FakeBundle, lets araclar() write the fake tools with their answers, opens a
// LogFile and then calls onar(). What happened is read back from four places: the log, mac_not(),
// the record of tool calls and the core's mode on disk. The log has to be open before onar(), or
// its lines would not land in the file that is compared.
class BundleRepair : public ::testing::Test {
 protected:
  BundleRepair() : app(clock, launcher) {
    fs::create_directories(bin());
  }
  fs::path bin() const { return tmp.path() / "bin"; }
  // Both fakes write to this one file, so the order of calls across the two tools can be compared
  // as well.
  fs::path kayit() const { return tmp.path() / "calls"; }

  // Settings as on macOS, with the disk-image folder beside the bundle's folders; the tools come from the
  // search path, which holds the fakes and nothing else.
  void onar(const FakeBundle& b) {
    app.executable = b.exe;
    OnarimAyarlari a = varsayilan_onarim_ayarlari();
    // Replaces the real disk-image location with one below the test's root, which lets the
    // disk-image case run without mounting anything.
    a.birimler = (b.root / "Volumes").string() + "/";
    a.paket_disi_satiri = true;
    testing_only::onarim_ayarla(a);
    EnvVar path("PATH", bin().string());
    macos_onar(app);
  }
  // The maps go from a tool's first argument to its answer. They are taken by value because the
  // placeholders are filled in with this bundle's paths, and the case table must keep its unfilled
  // texts for comparison. An empty xattr map stands for a core without the quarantine mark.
  void araclar(const FakeBundle& b, std::map<std::string, Yanit> xattr, std::map<std::string, Yanit> codesign) {
    for (auto* m : {&xattr, &codesign})
      for (auto& [k, y] : *m) y = {y.kod, doldur(y.out, b), doldur(y.err, b)};
    arac_yaz(bin(), "xattr", xattr, kayit());
    arac_yaz(bin(), "codesign", codesign, kayit());
  }
  std::vector<std::string> cagrilar() const { return satirlar(dosya_oku(kayit())); }
  // Expected texts are filled by the same doldur() as the tools' answers, so both sides name the
  // same bundle.
  static std::vector<std::string> doldur_hepsi(const std::vector<std::string>& v, const FakeBundle& b) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(doldur(s, b));
    return out;
  }

  CoreStateReset core_reset;
  RepairReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  // It is built from the clock and the launcher, so it must be declared after them; members are
  // destroyed in reverse, and it goes first.
  fake::FakeApp app;
};

// One table covers the paths through the repair. The app and the tools' folder are shared by all
// cases, while each case gets a fresh bundle and log in a temporary folder of its own.
TEST_F(BundleRepair, EachSituationLogsRepairsAndNotesAsItShould) {
  struct Case {
    const char* name;
    const char* konum;
    std::optional<P> mod;  // the core file's mode; nothing: no core file
    std::map<std::string, Yanit> xattr, codesign;
    std::vector<std::string> lines;
    std::string note;
    std::vector<std::string> calls;
    // Empty when there is no core file, which skips the mode check at the end, as there is nothing
    // to look at.
    std::optional<P> son_mod;
  };
  // The tool's text follows the result after one space, so a removal that prints nothing is logged
  // as "true " with the space kept. Answers for steps that must not happen are supplied on
  // purpose: the disk-image case has a quarantine mark ready, yet expects an empty list of calls.
  const Case cases[] = {
      {"installed and signed with a real identity: the core's signature is not looked at",
       kKurulu, k755, {}, {{"-dv", kKimlikli}},
       {kPaket, kKarantinaYok, kGercekKimlik}, "", {kXattrOkuX, kImzaBilgisi}, k755},
      {"ad-hoc bundle whose core verifies: one line, no re-signing",
       kKurulu, k755, {}, {{"-dv", kAdHoc}, {"--verify", kGecerli}},
       {kPaket, kKarantinaYok, kImzaGecerli}, "", {kXattrOkuX, kImzaBilgisi, kDogrula}, k755},
      {"ad-hoc bundle whose core does not verify: re-signed, the tool's trimmed text logged",
       kKurulu, k755, {}, {{"-dv", kAdHoc}, {"--verify", kGecersiz}, {"--force", {0, "", "  {C}: replacing existing signature\n"}}},
       {kPaket, kKarantinaYok, "[mac] çekirdek yeniden ad-hoc imzalandı mı: true {C}: replacing existing signature"}, "",
       {kXattrOkuX, kImzaBilgisi, kDogrula, kYenidenImzala}, k755},
      {"unsigned bundle, re-signing fails: logged as false, no note",
       kKurulu, k755, {}, {{"-dv", kImzasiz}, {"--verify", kGecersiz}, {"--force", {1, "", "error: The specified item could not be found.\n"}}},
       {kPaket, kKarantinaYok, "[mac] çekirdek yeniden ad-hoc imzalandı mı: false error: The specified item could not be found."}, "",
       {kXattrOkuX, kImzaBilgisi, kDogrula, kYenidenImzala}, k755},
      {"a core of mode 644 is made 755 before the quarantine step, whose removal is logged",
       kKurulu, k644, {{"-p", kKarantinaVar}, {"-dr", {0, "", ""}}}, {{"-dv", kKimlikli}},
       {kPaket, kIzin, "[mac] karantina silindi mi: true ", kGercekKimlik}, "", {kXattrOkuX, kXattrSil, kImzaBilgisi}, k755},
      {"translocated and quarantined, the removal fails: the quarantine note replaces the translocation note",
       kTasinmis, k755, {{"-p", kKarantinaVar}, {"-dr", {1, "", "xattr: [Errno 30] Read-only file system: '{C}'\n"}}},
       {{"-dv", kKimlikli}},
       {kPaket, kTranslocation, "[mac] karantina silindi mi: false xattr: [Errno 30] Read-only file system: '{C}'",
        kGercekKimlik},
       kKarantinaNotu, {kXattrOkuX, kXattrSil, kImzaBilgisi}, k755},
      {"translocated and quarantined, the removal succeeds: the translocation note stays",
       kTasinmis, k755, {{"-p", kKarantinaVar}, {"-dr", {0, "", ""}}}, {{"-dv", kAdHoc}, {"--verify", kGecerli}},
       {kPaket, kTranslocation, "[mac] karantina silindi mi: true ", kImzaGecerli}, kTranslocationNotu,
       {kXattrOkuX, kXattrSil, kImzaBilgisi, kDogrula}, k755},
      {"run from the disk image: no permission, quarantine or signature step",
       kDiskGoruntusu, k644, {{"-p", kKarantinaVar}}, {{"-dv", kAdHoc}},
       {kPaket, kDmg}, kDmgNotu, {}, k644},
      {"no core file in the bundle: the missing-core line and note, nothing else",
       kKurulu, std::nullopt, {{"-p", kKarantinaVar}}, {{"-dv", kAdHoc}},
       {kPaket, kYok}, kYokNotu, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The note and the settings outlive a single run, so each case starts from a cleared state and
    // cannot pass or fail on what the previous one left.
    RepairReset::clear();
    // The record lies in the fixture's folder, not in the case's, and would otherwise still hold
    // the previous case's calls.
    fs::remove(kayit());
    TempDir yer;
    FakeBundle b(yer.path(), c.konum);
    if (c.mod) b.cekirdek_yaz(*c.mod);
    // Written anew for each case, since the answers contain the paths of this case's bundle.
    araclar(b, c.xattr, c.codesign);
    LogFile log(yer.path() / "kabuk.log");

    onar(b);
    EXPECT_EQ(log.messages(), doldur_hepsi(c.lines, b));
    EXPECT_EQ(mac_not(), c.note);
    EXPECT_EQ(cekirdek_tani(app)["not"], c.note);  // what the page shows when the core stays silent
    EXPECT_EQ(cagrilar(), doldur_hepsi(c.calls, b));
    if (c.son_mod) { EXPECT_EQ(fs::status(b.cekirdek).permissions(), *c.son_mod); }
  }
}

// A missing xattr counts as no mark. A missing codesign can show neither a real identity nor a
// valid core, so the repair gets as far as re-signing, and that failure carries the system's text
// for a file that was not found.
TEST_F(BundleRepair, WithoutXattrAndCodesignTheStepsSaySoAndGoOn) {
  FakeBundle b(tmp.path(), kKurulu);
  b.cekirdek_yaz(k755);
  LogFile log(tmp.path() / "kabuk.log");
  onar(b);  // the search path holds no tools at all
  EXPECT_EQ(log.messages(),
            doldur_hepsi({kPaket, kKarantinaYok,
                          "[mac] çekirdek yeniden ad-hoc imzalandı mı: false çalıştırılamadı: No such file or directory"},
                         b));
  EXPECT_EQ(mac_not(), "");
}

TEST_F(BundleRepair, OnlyACoreWithoutAnyExecuteBitGetsTheBitsOf755Added) {
  struct Case {
    P mod, son;
    bool line;
  };
  // The wanted mode is the old one joined with 0755, but only if no execute bit is set: 0602
  // becomes 0757, while 0410 stays, because the group's bit alone is enough.
  const Case cases[] = {
      {k644, k755, true},
      {P::owner_read | P::owner_write, k755, true},
      {P::owner_read | P::owner_write | P::others_write, k755 | P::others_write, true},  // old bits are kept
      {P::owner_all | P::group_read | P::others_read, P::owner_all | P::group_read | P::others_read, false},
      {P::owner_read | P::group_exec, P::owner_read | P::group_exec, false},
  };
  for (const auto& c : cases) {
    // Printed in decimal: 420 in a failure message is mode 0644.
    SCOPED_TRACE(static_cast<int>(c.mod));
    TempDir yer;
    FakeBundle b(yer.path(), kKurulu);
    b.cekirdek_yaz(c.mod);
    araclar(b, {}, {{"-dv", kKimlikli}});
    LogFile log(yer.path() / "kabuk.log");
    onar(b);
    EXPECT_EQ(fs::status(b.cekirdek).permissions(), c.son);
    EXPECT_EQ(sayisi(log.messages(), kIzin), c.line ? 1 : 0);
  }
}

// A core that leads out of the bundle is never changed through: no mode change, no quarantine removal and no
// re-signing may reach the file it points at.
TEST_F(BundleRepair, ACoreLinkedOutsideTheBundleIsReportedAndLeftAlone) {
  FakeBundle b(tmp.path(), kKurulu);
  const fs::path disarida = tmp.path() / "elsewhere" / "mrv-kasa-core";
  // Mode 644 would make the permission step act, so a change made through the link would show in
  // the final check of this file.
  dosya_yaz(disarida, "#!/bin/sh\n", k644);
  fs::create_symlink(disarida, b.cekirdek);
  // These answers call for every change there is: a mark to remove and a signature that does not
  // verify. An empty record of calls thus shows that the repair stopped before asking any tool.
  araclar(b, {{"-p", kKarantinaVar}, {"-dr", {0, "", ""}}}, {{"-dv", kAdHoc}, {"--verify", kGecersiz}, {"--force", kGecerli}});
  LogFile log(tmp.path() / "kabuk.log");
  onar(b);
  EXPECT_EQ(log.messages(),
            doldur_hepsi({kPaket, "[mac] HATA: çekirdek ikilisi paketin dışındaki bir dosyayı gösteriyor: {C} -> " +
                                      disarida.string() + " — izne, karantinaya ve imzaya dokunulmadı."},
                         b));
  EXPECT_EQ(mac_not(), kDisaridaNotu);
  EXPECT_EQ(cekirdek_tani(app)["not"], kDisaridaNotu);
  EXPECT_EQ(cagrilar(), std::vector<std::string>{});
  EXPECT_EQ(fs::status(disarida).permissions(), k644);
}

TEST_F(BundleRepair, ACoreLinkedWithinTheBundleIsRepairedAsUsual) {
  FakeBundle b(tmp.path(), kKurulu);
  const fs::path icerde = b.paket / "Contents" / "Helpers" / "mrv-kasa-core";
  dosya_yaz(icerde, "#!/bin/sh\n", k644);
  // A relative link is resolved from the folder it lies in, so this leads from Contents/MacOS to
  // Contents/Helpers and stays inside the bundle.
  fs::create_symlink("../Helpers/mrv-kasa-core", b.cekirdek);
  araclar(b, {}, {{"-dv", kKimlikli}});
  LogFile log(tmp.path() / "kabuk.log");
  onar(b);
  EXPECT_EQ(log.messages(), doldur_hepsi({kPaket, kIzin, kKarantinaYok, kGercekKimlik}, b));
  // The mode is checked on the target, since changing permissions through a link changes the file
  // behind it.
  EXPECT_EQ(fs::status(icerde).permissions(), k755);
  EXPECT_EQ(mac_not(), "");
}

// The link also points out of the bundle, but with nothing at its end the missing-core line and
// note win over the ones for an outside file.
TEST_F(BundleRepair, ALinkToNothingIsAMissingCore) {
  FakeBundle b(tmp.path(), kKurulu);
  fs::create_symlink(tmp.path() / "gone" / "mrv-kasa-core", b.cekirdek);
  araclar(b, {}, {});
  LogFile log(tmp.path() / "kabuk.log");
  onar(b);
  EXPECT_EQ(log.messages(), doldur_hepsi({kPaket, kYok}, b));
  EXPECT_EQ(mac_not(), kYokNotu);
  EXPECT_EQ(cagrilar(), std::vector<std::string>{});
}

// Outside a bundle (a development run) macOS logs one line and leaves no note; on other systems, where that is
// every normal run, the log stays as it was.
TEST_F(BundleRepair, OutsideABundleOnlyTheDevelopmentLineOrNothing) {
  const std::optional<fs::path> exes[] = {
      std::nullopt,                                                  // the executable path is unknown
      tmp.path() / "build" / "shell" / "morvena-lunvar",             // a build folder
      tmp.path() / "Lunvar.App" / "Contents" / "MacOS" / "morvena-lunvar",  // not exactly "app"
      tmp.path() / ".app" / "Contents" / "MacOS" / "morvena-lunvar",  // a hidden name, no extension
      fs::path("/Contents/MacOS/morvena-lunvar"),                    // the root is reached
  };
  // Runs all five paths under both settings, ten runs in all. The setting alone stands for the
  // system, so both halves can be tested on one machine.
  for (const bool macos : {true, false}) {
    for (const auto& exe : exes) {
      SCOPED_TRACE(exe ? exe->string() : "(unknown)");
      RepairReset::clear();
      app.executable = exe;
      OnarimAyarlari a = varsayilan_onarim_ayarlari();
      a.paket_disi_satiri = macos;
      testing_only::onarim_ayarla(a);
      // The same log path is used in every run; without this, lines of an earlier run could be
      // counted.
      fs::remove(tmp.path() / "kabuk.log");
      LogFile log(tmp.path() / "kabuk.log");
      macos_onar(app);
      EXPECT_EQ(log.messages(), macos ? std::vector<std::string>{kGelistirme} : std::vector<std::string>{});
      EXPECT_EQ(mac_not(), "");
      EXPECT_EQ(cekirdek_tani(app)["not"], "");
    }
  }
}

}  // namespace
}  // namespace lunvar
