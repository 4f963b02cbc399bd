// The repair in the setup sequence: after the start line, before the first launch, whose core it can make
// launchable; its note reaches the diagnosis command.
#include "app/setup_sequence.h"
#include "backend/fake/fake_app.h"
#include "backend/posix/posix_launcher.h"
#include "bundle_fixture.h"
#include "core/diagnosis.h"
#include "core/stop.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

// Joins the repair to a real launcher that looks for the core in the same bundle folder the repair
// works on. SetUp() prepares the app, its hidden main window and the fake tools, and each test
// then calls kurulum() once and reads the log it wrote.
class RepairInSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_only::gunluk_sifirla();
    testing_only::agent_portunu_ayarla(port);
    launcher = posix::make_launcher(bundle.macos);
    app = std::make_unique<fake::FakeApp>(clock, *launcher);
    app->data_dir = tmp.path() / "data";
    app->executable = bundle.exe;
    ASSERT_TRUE(app->create_window(WindowDesc{.label = "main", .visible = false}).ok());
    arac_yaz(tmp.path() / "bin", "xattr", {}, tmp.path() / "calls");
    // An Authority line means a real identity, so the repair ends before verifying or re-signing
    // the core.
    arac_yaz(tmp.path() / "bin", "codesign", {{"-dv", {0, "", "Authority=Developer ID Application\n"}}},
             tmp.path() / "calls");
  }
  void TearDown() override {
    // The core is a real process here and has to be ended before the app and the launcher are
    // destroyed.
    cekirdegi_durdur(*app);
    app->stop_tasks();
    testing_only::gunluk_sifirla();
  }
  std::vector<std::string> log_messages() const {
    std::vector<std::string> out;
    for (const auto& line : satirlar(dosya_oku(tmp.path() / "data" / "gunluk" / "kabuk.log")))
      out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }

  CoreStateReset core_reset;
  RepairReset reset;
  EnvVar no_portal{"MRV_SIM_PORTAL_PORT", "yok"};
  TempDir tmp;
  EnvVar home{"HOME", (tmp.path() / "home").string()};  // the core's data folder lands in here
  // The fakes' folder comes first and wins over installed tools of the same name, while the
  // system's programs stay reachable.
  EnvVar path{"PATH", (tmp.path() / "bin").string() + ":/usr/bin:/bin"};
  FakeBundle bundle{tmp.path(), "Applications"};
  VirtualClock clock;
  uint16_t port = bos_port();
  std::unique_ptr<Launcher> launcher;
  std::unique_ptr<fake::FakeApp> app;
};

TEST_F(RepairInSetup, RunsAfterTheStartLineAndBeforeTheLaunchAndItsNoteReachesTheDiagnosis) {
  // The launcher's error is taken before the setup runs, so that the last log line can be compared
  // with its exact text.
  auto missing = launcher->sidecar_path("mrv-kasa-core");
  ASSERT_FALSE(missing.ok());
  ASSERT_TRUE(kurulum(*app).ok());
  const auto m = log_messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_TRUE(m[0].starts_with("[lunvar] kabuk açıldı (sürüm ")) << m[0];
  EXPECT_EQ(m[1], "[mac] paket: " + bundle.paket.string());
  EXPECT_EQ(m[2], "[mac] HATA: çekirdek ikilisi pakette yok: " + bundle.cekirdek.string());
  EXPECT_EQ(m[3], "[lunvar] çekirdek başlatılamadı: " + missing.error());
  EXPECT_EQ(cekirdek_tani(*app)["not"],
            "Paketin içinde güvenlik çekirdeği dosyası bulunamadı; kurulum eksik inmiş olabilir. Uygulamayı silip "
            "indirme sayfasından yeniden kurun.");
}

TEST_F(RepairInSetup, ACoreThatLostItsExecuteBitIsRepairedAndThenLaunched) {
  CORE_SIM_GEREKLI();
  cekirdek_kopyala(bundle.macos);
  // Takes away every execute bit after the copy; the check below confirms that this really
  // prevents a launch.
  fs::permissions(bundle.cekirdek, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
  ASSERT_FALSE(launcher->sidecar_path("mrv-kasa-core").ok()) << "a core without the bit cannot be launched";

  ASSERT_TRUE(kurulum(*app).ok());
  const auto m = log_messages();
  ASSERT_GE(m.size(), 5u);
  // Skips the start line at index 0 and compares the next four. Later lines may follow, which is
  // why the size is only required to be at least 5.
  EXPECT_EQ(std::vector<std::string>(m.begin() + 1, m.begin() + 5),
            (std::vector<std::string>{"[mac] paket: " + bundle.paket.string(),
                                      "[mac] çekirdek ikilisine çalıştırma izni verildi.",
                                      "[mac] karantina işareti yok.",
                                      "[mac] paket gerçek kimlikle imzalı — imzaya dokunulmadı."}));
  EXPECT_EQ(sayisi(m, "başlatılamadı"), 0);
  std::lock_guard lock(core_process().mu);
  EXPECT_NE(core_process().handle, nullptr);
  EXPECT_EQ(cekirdek_tani(*app)["not"], "");
}

}  // namespace
}  // namespace lunvar
