// The setup hook in its fixed order with the real launcher on the in-memory backend and a virtual clock:
// the start line first, the core launched or its failure logged, and every later step still taken; with a
// backend that draws, the tray after the main window's first frame and the core before it.
#include "app/setup_sequence.h"

#include <thread>

#include "backend/fake/fake_app.h"
#include "core/core_client.h"
#include "core/stop.h"
#include "core/core_fixture.h"
#include "update/settings.h"
#include "runtime/clock.h"
#include "runtime/first_frame.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using std::chrono::seconds;

// The version the application reports, unlike any default, so that the start line must have asked for it.
const std::string kSurum = "4.7.31-deneme";
const std::string kBaslangic = "[lunvar] kabuk açıldı (sürüm " + kSurum + ", linux" +
                                (test_kapisi_acik() ? ", TEST YAPISI: güncelleme adresi ve anahtarı ortamdan okunabilir" : "") +
                                ")";

class SetupSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_only::gunluk_sifirla();
    testing_only::agent_portunu_ayarla(port);
    fs::create_directories(tmp.path() / "bin");
    launcher = posix::make_launcher(tmp.path() / "bin");
    app = std::make_unique<fake::FakeApp>(clock, *launcher);
    app->data_dir = tmp.path() / "data";
    app->version = kSurum;
    ASSERT_TRUE(app->create_window(WindowDesc{.label = "main", .visible = false}).ok());
  }
  void TearDown() override {
    ilk_kare().sifirla();
    cekirdegi_durdur(*app);
    app->stop_tasks();
    testing_only::gunluk_sifirla();
  }
  std::vector<std::string> log_messages() { return LogView{tmp.path() / "data" / "gunluk" / "kabuk.log"}.messages(); }
  std::shared_ptr<ChildHandle> slot() {
    std::lock_guard lock(core_process().mu);
    return core_process().handle;
  }
  std::string core_missing_error() {
    auto r = launcher->sidecar_path("mrv-kasa-core");
    EXPECT_FALSE(r.ok());
    return r.error();
  }

  // Reads the log's messages without taking over the log path.
  struct LogView {
    fs::path file;
    std::vector<std::string> messages() const {
      std::vector<std::string> out;
      for (const auto& line : satirlar(dosya_oku(file))) out.push_back(line.substr(line.find(' ') + 1));
      return out;
    }
  };

  CoreStateReset reset;
  EnvVar no_portal{"MRV_SIM_PORTAL_PORT", "yok"};
  TempDir tmp;
  VirtualClock clock;
  uint16_t port = bos_port();
  std::unique_ptr<Launcher> launcher;
  std::unique_ptr<fake::FakeApp> app;
};

TEST_F(SetupSequence, WithTheCoreMissingEveryLaterStepStillRuns) {
  ASSERT_TRUE(kurulum(*app).ok());
  const std::string failure = "[lunvar] çekirdek başlatılamadı: " + core_missing_error();
  EXPECT_EQ(log_messages(), (std::vector<std::string>{kBaslangic, failure}));
  EXPECT_EQ(slot(), nullptr);

  // The tray is built after the failed launch.
  auto tray = app->tray();
  ASSERT_TRUE(tray.has_value());
  ASSERT_EQ(tray->items.size(), 3u);
  EXPECT_EQ(tray->items[0].label, "Durumu Göster");
  EXPECT_EQ(tray->tooltip, "Morvena Lunvar");

  // The background tasks were started before and after the launch: the safety net shows the window at
  // 6 seconds, the watchdog tries again at 15.
  ASSERT_TRUE(clock.wait_for_sleepers(3));
  clock.advance(seconds(6));
  ASSERT_TRUE(app->pump_until([&] { return app->window("main")->visible; }));
  clock.advance(seconds(9));
  ASSERT_TRUE(bekle([&] { return log_messages().size() >= 4; }));
  const auto m = log_messages();
  EXPECT_EQ(m[2], "[lunvar] çekirdek yanıt vermiyor — yeniden başlatılıyor (deneme 1).");
  EXPECT_EQ(m[3], "[lunvar] nöbetçi çekirdeği başlatamadı: " + core_missing_error());
}

TEST_F(SetupSequence, StoresTheLaunchedCoreWhichAnswersOnItsPort) {
  CORE_SIM_GEREKLI();
  cekirdek_kopyala(tmp.path() / "bin");
  ASSERT_TRUE(kurulum(*app).ok());
  auto core = slot();
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(canli(core->pid()));
  ASSERT_TRUE(bekle([] { return core_health().ok(); }));
  auto health = core_health();
  ASSERT_TRUE(health.ok());
  EXPECT_EQ((*health)["sim"]["pid"], core->pid());
  EXPECT_EQ((*health)["sim"]["port"], port);  // MRV_AGENT_PORT reached the core
  EXPECT_EQ((*health)["sim"]["MRV_VARLIK_DIR"], (tmp.path() / "data" / "varliklar").string());
  const auto m = log_messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0], kBaslangic);  // the first line the log file receives
  EXPECT_EQ(sayisi(m, "başlatılamadı"), 0);
  EXPECT_TRUE(app->tray().has_value());
}

TEST_F(SetupSequence, WithoutALogFolderEveryLineStillReachesStandardError) {
  app->data_dir.reset();
  StderrCapture cap(tmp.path() / "stderr.txt");
  const Status done = kurulum(*app);
  cap.restore();
  ASSERT_TRUE(done.ok());
  EXPECT_FALSE(gunluk_yolu().has_value());
  const auto lines = cap.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], kBaslangic);
  EXPECT_EQ(lines[1], "[lunvar] çekirdek başlatılamadı: " + core_missing_error());
  EXPECT_TRUE(app->tray().has_value());
}

TEST_F(SetupSequence, WithAFrameToComeTheCoreStartsAtOnceAndTheTrayWaitsForIt) {
  CORE_SIM_GEREKLI();
  cekirdek_kopyala(tmp.path() / "bin");
  ilk_kare().bekleniyor();  // as the desktop backend says before its loop
  Status done = err("not run");
  std::thread setup([&] { done = kurulum(*app); });
  // Before the frame: the core launched and answering, the safety net, the watchdog and the UYAP watcher
  // waiting on the clock, and no tray yet.
  ASSERT_TRUE(bekle([&] { return slot() != nullptr; }));
  ASSERT_TRUE(bekle([] { return core_health().ok(); }));
  ASSERT_TRUE(clock.wait_for_sleepers(3));
  EXPECT_FALSE(app->tray().has_value());
  // The frame: the tray is built and the hook ends well.
  ilk_kare().geldi();
  setup.join();
  EXPECT_TRUE(done.ok());
  ASSERT_TRUE(app->tray().has_value());
  EXPECT_EQ(app->tray()->tooltip, "Morvena Lunvar");
}

}  // namespace
}  // namespace lunvar
