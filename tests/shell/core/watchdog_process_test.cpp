// The watchdog, the launch and the output reader together with real stand-in cores on the virtual clock:
// a core killed from outside, a core answering 500 or HTML, a port held by a silent listener, a core coming
// back, the exit code and signal reports, and what never reaches the log.
#include "backend/fake/fake_app.h"
#include "backend/posix/posix_launcher.h"
#include "core/core_client.h"
#include "core/launch.h"
#include "core/stop.h"
#include "core/watchdog.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using std::chrono::seconds;

constexpr Millis kAdim{5000};

std::string deneme(int n) {
  return "[lunvar] çekirdek yanıt vermiyor — yeniden başlatılıyor (deneme " + std::to_string(n) + ").";
}
const std::string kDurduSinyal = "[lunvar] ÇEKİRDEK DURDU (kod: None). Kasa erişilemez.";

// Processes still running the program at `exe`.
std::vector<int> calisanlar(const fs::path& exe) {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    if (fs::read_symlink(e.path() / "exe", ec) == exe && canli(std::stoi(name))) out.push_back(std::stoi(name));
  }
  return out;
}

class WatchdogProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    CORE_SIM_GEREKLI();
    port = bos_port();
    testing_only::agent_portunu_ayarla(port);
    exe = cekirdek_kopyala(tmp.path() / "bin");
    launcher = posix::make_launcher(tmp.path() / "bin");
    app = std::make_unique<fake::FakeApp>(clock, *launcher);
    log = std::make_unique<LogFile>(tmp.path() / "kabuk.log");
  }
  void TearDown() override {
    if (!app) return;
    cekirdegi_durdur(*app);
    app->stop_tasks();
    // No core outlives the shell.
    EXPECT_TRUE(bekle([&] { return calisanlar(exe).empty(); }));
  }

  void start_watchdog() {
    nobetci = std::make_shared<CekirdekNobetcisi>(*app);
    app->spawn_task([n = nobetci](std::stop_token st) { n->calis(st); });
    ASSERT_TRUE(clock.wait_for_sleepers(1));
  }
  std::shared_ptr<ChildHandle> launch_and_store() {
    auto h = spawn_core(*app);
    EXPECT_TRUE(h.ok()) << h.error();
    if (!h) return nullptr;
    EXPECT_TRUE(cekirdegi_yerlestir(*h));
    return *h;
  }
  void gecir(Millis total) {
    clock.advance_with(1, total, kAdim);
    clock.wait_for_sleepers(1);
  }
  std::shared_ptr<ChildHandle> slot() {
    std::lock_guard lock(core_process().mu);
    return core_process().handle;
  }
  bool answers() { return core_health().ok(); }
  bool wait_answer() { return bekle([&] { return answers(); }); }
  int count(const std::string& part) { return sayisi(log->messages(), part); }
  bool wait_log(const std::string& part, int n = 1) {
    return bekle([&] { return count(part) >= n; });
  }
  std::vector<std::string> denemeler() {
    std::vector<std::string> out;
    for (const auto& m : log->messages())
      if (m.find("(deneme ") != std::string::npos) out.push_back(m);
    return out;
  }

  CoreStateReset reset;
  EnvVar no_portal{"MRV_SIM_PORTAL_PORT", "yok"};
  TempDir tmp;
  VirtualClock clock;
  uint16_t port = 0;
  fs::path exe;
  std::unique_ptr<Launcher> launcher;
  std::unique_ptr<fake::FakeApp> app;
  std::unique_ptr<LogFile> log;
  std::shared_ptr<CekirdekNobetcisi> nobetci;
};

TEST_F(WatchdogProcess, ACoreKilledFromOutsideIsReplacedByOneNewCore) {
  start_watchdog();
  auto first = launch_and_store();
  ASSERT_TRUE(wait_answer());
  const int old_pid = first->pid();

  ::kill(old_pid, SIGKILL);
  ASSERT_TRUE(wait_log(kDurduSinyal));
  EXPECT_EQ(slot(), nullptr);  // the reader emptied the slot, so the next check relaunches at once
  auto events = app->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "mrv-cekirdek");
  EXPECT_EQ(events.back().payload, (Json{{"durum", "durdu"}, {"kod", nullptr}}));

  gecir(seconds(15));
  EXPECT_EQ(denemeler(), std::vector<std::string>{deneme(1)});
  auto now = slot();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now->pid(), old_pid);
  EXPECT_TRUE(canli(now->pid()));
  ASSERT_TRUE(wait_answer());
  EXPECT_EQ(calisanlar(exe), std::vector<int>{now->pid()});

  // The new core answers: the counter goes back to 0 and nothing more happens.
  gecir(seconds(10 + 15 * 4));
  EXPECT_EQ(nobetci->sayac(), 0u);
  EXPECT_EQ(denemeler().size(), 1u);
  EXPECT_EQ(slot(), now);
}

TEST_F(WatchdogProcess, StatusFiveHundredWithJsonIsAliveAndAnHtmlPageIsSilent) {
  start_watchdog();
  auto core = launch_and_store();
  ASSERT_TRUE(wait_answer());
  const std::string dolu = "[lunvar] port " + std::to_string(port) + " dolu ama sağlık yanıtı yok — beklenıyor.";

  ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/saglik/yanit", {{"durum", 500}}).is_null());
  StderrCapture alive(tmp.path() / "alive.err");
  gecir(seconds(15 * 6));
  alive.restore();
  EXPECT_EQ(nobetci->sayac(), 0u);
  EXPECT_EQ(sayisi(alive.lines(), dolu), 0);

  ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/saglik/yanit",
                           {{"durum", 500}, {"govde", "<html><h1>500 Internal Server Error</h1></html>"}})
                   .is_null());
  StderrCapture silent(tmp.path() / "silent.err");
  gecir(seconds(15 * 7));
  silent.restore();
  // Forgiven once (the core is believed to run), then attempts 2 to 5 find the port held: one line each.
  EXPECT_EQ(sayisi(silent.lines(), dolu), 4);
  EXPECT_EQ(nobetci->sayac(), 5u);
  EXPECT_TRUE(denemeler().empty());
  EXPECT_EQ(slot(), core);  // never killed, never replaced
  EXPECT_TRUE(canli(core->pid()));
}

TEST_F(WatchdogProcess, APortHeldByASilentListenerIsNeverTakenOver) {
  Listener holder(port, /*drop_connections=*/true);
  ASSERT_TRUE(holder.ok());
  start_watchdog();
  const std::string dolu = "[lunvar] port " + std::to_string(port) + " dolu ama sağlık yanıtı yok — beklenıyor.";
  StderrCapture cap(tmp.path() / "busy.err");
  std::vector<int> per_cycle;
  for (int cycle = 0; cycle < 7; ++cycle) {
    gecir(seconds(15));
    per_cycle.push_back(sayisi(cap.lines(), dolu));
  }
  cap.restore();
  EXPECT_EQ(per_cycle, (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));  // one line per cycle while the counter rises
  EXPECT_TRUE(denemeler().empty());
  EXPECT_TRUE(calisanlar(exe).empty());  // no launch
  for (const auto& m : log->messages()) EXPECT_EQ(m.find(dolu), std::string::npos);  // standard error only
}

TEST_F(WatchdogProcess, ACoreThatComesBackReArmsFiveAttempts) {
  // Every core the watchdog launches exits at once with code 3.
  dosya_yaz(tmp.path() / "exit3.json", R"({"cik": {"kod": 3}})");
  EnvVar scenario("MRV_SIM_SENARYO", (tmp.path() / "exit3.json").string());
  start_watchdog();
  gecir(seconds(15));
  ASSERT_TRUE(wait_log("(kod: Some(3))"));
  gecir(seconds(10 + 15));
  ASSERT_TRUE(wait_log("(kod: Some(3))", 2));
  gecir(seconds(20 + 15));
  ASSERT_TRUE(wait_log("(kod: Some(3))", 3));
  EXPECT_EQ(denemeler(), (std::vector<std::string>{deneme(1), deneme(2), deneme(3)}));
  EXPECT_EQ(count("[lunvar] ÇEKİRDEK DURDU (kod: Some(3)). Kasa erişilemez."), 3);
  for (const auto& e : app->events()) EXPECT_EQ(e.payload, (Json{{"durum", "durdu"}, {"kod", 3}}));
  EXPECT_EQ(slot(), nullptr);

  {
    // The core comes back (started by someone else) before the next check.
    SimCore back(exe, port, {}, {{"MRV_SIM_SENARYO", ""}});
    ASSERT_TRUE(back.wait_listening());
    gecir(seconds(30 + 15));
    EXPECT_EQ(nobetci->sayac(), 0u);
  }
  // It goes again: five fresh attempts, then the watchdog only keeps asking. Each launched core is let
  // exit (code 3) before time moves on, so that no check finds it still starting.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    const size_t before = denemeler().size();
    for (int step = 0; step < 30 && denemeler().size() == before; ++step) gecir(kAdim);
    ASSERT_TRUE(wait_log("(kod: Some(3))", 3 + attempt)) << attempt;
  }
  gecir(seconds(65 + 15 * 3));
  EXPECT_EQ(denemeler(), (std::vector<std::string>{deneme(1), deneme(2), deneme(3), deneme(1), deneme(2),
                                                   deneme(3), deneme(4), deneme(5)}));
  EXPECT_EQ(nobetci->sayac(), 5u);
}

TEST_F(WatchdogProcess, OnlyNonBlankErrorLinesReachTheLog) {
  dosya_yaz(tmp.path() / "blank.json", R"({"bos_satirlar": true, "stderr": ["  padded line  "]})");
  EnvVar scenario("MRV_SIM_SENARYO", (tmp.path() / "blank.json").string());
  auto core = launch_and_store();
  ASSERT_TRUE(wait_answer());
  ASSERT_TRUE(wait_log("[cekirdek] padded line"));
  ASSERT_TRUE(sim_denetim(port, "POST", "/_sim/cik", {{"kod", 0}}).is_object());
  ASSERT_TRUE(wait_log("ÇEKİRDEK DURDU"));
  const auto messages = log->messages();
  int core_lines = 0;
  for (const auto& m : messages) {
    if (!m.starts_with("[cekirdek] ")) continue;
    ++core_lines;
    const std::string rest = m.substr(11);
    EXPECT_FALSE(rest.empty());
    EXPECT_NE(rest.front(), ' ');
    EXPECT_NE(rest.back(), ' ');
    EXPECT_EQ(m.find("standart çıktı"), std::string::npos);  // the stand-in's one standard-output line
  }
  EXPECT_GE(core_lines, 4);  // start, environment, listening, padded line
  EXPECT_EQ(messages.back(), "[lunvar] ÇEKİRDEK DURDU (kod: Some(0)). Kasa erişilemez.");
}

}  // namespace
}  // namespace lunvar
