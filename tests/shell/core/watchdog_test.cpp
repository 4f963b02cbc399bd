// The watchdog's rules on the virtual clock with the in-memory launcher and a scripted health answer: the
// forgiven cycle, the attempts and their pauses, the busy port, the re-arming, a launch in progress.
#include "core/watchdog.h"

#include <atomic>
#include <future>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/launch.h"
#include "core/stop.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using std::chrono::seconds;

constexpr Millis kAdim{5000};  // every wait of the watchdog is a multiple of 5 seconds

class Watchdog : public ::testing::Test {
 protected:
  Watchdog() : app(clock, launcher), log(tmp.path() / "kabuk.log") {
    port = bos_port();
    testing_only::agent_portunu_ayarla(port);
    nobetci = std::make_shared<CekirdekNobetcisi>(app, [this](std::stop_token) -> Result<nlohmann::json> {
      std::lock_guard lock(mu);
      asked_at.push_back(clock.now());
      if (answering) return nlohmann::json{{"pair_token", "p"}};
      return err("bağlantı reddedildi");
    });
    app.spawn_task([n = nobetci](std::stop_token st) { n->calis(st); });
  }
  ~Watchdog() override {
    for (auto& c : launcher.children()) c->close();
    app.stop_tasks();
  }

  // Lets virtual time pass in 5-second steps, each taken once the watchdog is asleep again.
  void gecir(Millis total) {
    clock.advance_with(1, total, kAdim);
    clock.wait_for_sleepers(1);  // the cycle woken by the last step has run
  }
  void cevap_ver(bool yes) {
    std::lock_guard lock(mu);
    answering = yes;
  }
  std::vector<long> sorular() {
    std::lock_guard lock(mu);
    std::vector<long> s;
    for (auto t : asked_at) s.push_back(static_cast<long>(std::chrono::duration_cast<seconds>(t).count()));
    return s;
  }
  std::vector<std::string> denemeler() {
    std::vector<std::string> out;
    for (const auto& m : log.messages())
      if (m.find("deneme") != std::string::npos || m.find("başlatamadı") != std::string::npos) out.push_back(m);
    return out;
  }
  static std::string deneme(int n) {
    return "[lunvar] çekirdek yanıt vermiyor — yeniden başlatılıyor (deneme " + std::to_string(n) + ").";
  }

  CoreStateReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  LogFile log;
  uint16_t port = 0;
  std::mutex mu;
  bool answering = false;
  std::vector<Millis> asked_at;
  std::shared_ptr<CekirdekNobetcisi> nobetci;
};

TEST_F(Watchdog, ADeadCoreGetsFiveAttemptsWithGrowingPauses) {
  gecir(seconds(300));
  // Asks at 15 s; each attempt n adds a pause of n × 10 s before the next 15-second wait.
  const std::vector<long> expected = {15, 40, 75, 120, 175, 240, 255, 270, 285, 300};
  EXPECT_EQ(sorular(), expected);
  EXPECT_EQ(denemeler(), (std::vector<std::string>{deneme(1), deneme(2), deneme(3), deneme(4), deneme(5)}));
  ASSERT_EQ(launcher.children().size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(launcher.children()[i]->killed()) << i;  // each replaced one is killed
  EXPECT_FALSE(launcher.children()[4]->killed());
  EXPECT_EQ(nobetci->sayac(), 5u);
}

TEST_F(Watchdog, AHungCoreIsForgivenOneCycleThenGetsAttemptsTwoToFive) {
  auto first = spawn_core(app);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(cekirdegi_yerlestir(*first));
  gecir(seconds(245));
  EXPECT_EQ(sorular(), (std::vector<long>{15, 30, 65, 110, 165, 230, 245}));
  EXPECT_EQ(denemeler(), (std::vector<std::string>{deneme(2), deneme(3), deneme(4), deneme(5)}));
  EXPECT_TRUE(launcher.children()[0]->killed());
}

TEST_F(Watchdog, AnAnswerResetsTheCounterAndReArmsFiveAttempts) {
  gecir(seconds(75));  // attempts 1 to 3
  ASSERT_EQ(denemeler().size(), 3u);
  cevap_ver(true);
  gecir(seconds(45));
  EXPECT_EQ(nobetci->sayac(), 0u);
  const size_t launched = launcher.children().size();
  gecir(seconds(60));  // healthy: nothing happens
  EXPECT_EQ(launcher.children().size(), launched);
  cevap_ver(false);
  gecir(seconds(400));
  // The core still held is forgiven once; then five fresh attempts (2 to 5 after the forgiven cycle).
  const auto d = denemeler();
  EXPECT_EQ(std::vector<std::string>(d.begin() + 3, d.end()),
            (std::vector<std::string>{deneme(2), deneme(3), deneme(4), deneme(5)}));
}

TEST_F(Watchdog, ABusyPortIsReportedOncePerCycleWithoutAKillOrALaunch) {
  struct Case {
    const char* name;
    bool handle_held;
    int lines;
  };
  const Case cases[] = {{"slot empty", false, 5}, {"a core believed to run", true, 4}};
  Listener holder(port, /*drop_connections=*/true);
  ASSERT_TRUE(holder.ok());
  int cycle_base = 0;
  for (const auto& c : cases) {
    std::shared_ptr<ChildHandle> held;
    if (c.handle_held) {
      cevap_ver(true);  // one answer resets the counter of the previous case
      gecir(seconds(15));
      cevap_ver(false);
      auto h = spawn_core(app);
      ASSERT_TRUE(h.ok());
      held = *h;
      ASSERT_TRUE(cekirdegi_yerlestir(held));
    }
    const size_t spawned = launcher.spawns().size();
    StderrCapture cap(tmp.path() / (std::to_string(cycle_base) + ".err"));
    gecir(seconds(15 * 8));
    cap.restore();
    const std::string line = "[lunvar] port " + std::to_string(port) + " dolu ama sağlık yanıtı yok — beklenıyor.";
    EXPECT_EQ(sayisi(cap.lines(), line), c.lines) << c.name;
    EXPECT_EQ(cap.lines().size(), static_cast<size_t>(c.lines)) << c.name;  // nothing else, every cycle 15 s
    EXPECT_EQ(nobetci->sayac(), 5u) << c.name;
    EXPECT_EQ(launcher.spawns().size(), spawned) << c.name;
    if (held) { EXPECT_FALSE(launcher.children().back()->killed()) << c.name; }
    for (const auto& m : log.messages()) EXPECT_EQ(m.find("dolu"), std::string::npos) << "log only: " << m;
    ++cycle_base;
  }
  EXPECT_TRUE(denemeler().empty());
}

TEST_F(Watchdog, AFailedRelaunchIsLoggedAndCountsAsAnAttempt) {
  launcher.spawn_error = "izin yok";
  gecir(seconds(40));
  EXPECT_EQ(denemeler(), (std::vector<std::string>{deneme(1), "[lunvar] nöbetçi çekirdeği başlatamadı: izin yok",
                                                   deneme(2), "[lunvar] nöbetçi çekirdeği başlatamadı: izin yok"}));
  std::lock_guard lock(core_process().mu);
  EXPECT_EQ(core_process().handle, nullptr);
}

TEST_F(Watchdog, NoRelaunchWhileAnotherLaunchIsStillRunning) {
  {
    std::lock_guard launching(baslatma_kilidi());  // the first launch, still copying resources
    gecir(seconds(45));
    EXPECT_EQ(sorular().size(), 3u);
    EXPECT_TRUE(denemeler().empty());
    EXPECT_EQ(nobetci->sayac(), 0u);  // skipped cycles do not use up attempts
  }
  gecir(seconds(15));
  EXPECT_EQ(denemeler(), std::vector<std::string>{deneme(1)});
}

TEST_F(Watchdog, AStopEndsItWhileItSleeps) {
  gecir(seconds(15));
  ASSERT_TRUE(clock.wait_for_sleepers(1));
  app.stop_tasks();  // returns: the sleep ends with the stop
  EXPECT_EQ(clock.sleepers(), 0);
}

// The exit begins while a relaunch is under way (its core started, the launch not yet back): that core is
// ended, the slot stays empty, and no later cycle launches another.
TEST_F(Watchdog, AnExitDuringARelaunchEndsTheNewCoreAndNoneStartsAfter) {
  SinyalKaydi sinyaller;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  launcher.after_spawn = [&] {
    if (!first.exchange(false)) return;
    started.set_value();
    released.wait();
  };
  ASSERT_TRUE(clock.wait_for_sleepers(1));
  clock.advance(seconds(15));  // a dead core: attempt 1 launches
  ASSERT_EQ(started.get_future().wait_for(seconds(20)), std::future_status::ready);

  cikista_cekirdekleri_durdur(app);  // the exit-requested handler, meanwhile
  release.set_value();
  ASSERT_TRUE(clock.wait_for_sleepers(1));  // the relaunch has come back and the watchdog sleeps
  ASSERT_EQ(launcher.children().size(), 1u);
  EXPECT_TRUE(launcher.children()[0]->killed());
  EXPECT_EQ(sinyaller.cagrilar(), std::vector<std::string>{SinyalKaydi::cocuklari(launcher.children()[0]->pid())});
  {
    std::lock_guard lock(core_process().mu);
    EXPECT_EQ(core_process().handle, nullptr);
  }
  gecir(seconds(120));
  EXPECT_EQ(launcher.children().size(), 1u) << "no launch after the exit began";
  EXPECT_EQ(launcher.spawns().size(), 1u);
  launcher.after_spawn = nullptr;
}

}  // namespace
}  // namespace lunvar
