// The watchdog's own health check against a core that takes the request and never answers: the check
// gives up when three seconds of the shell's clock have passed, never earlier, and a stop ends it at once.

#include <mutex>
#include <thread>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/core_client.h"
#include "core/watchdog.h"
#include "core_fixture.h"
#include "runtime/clock.h"
#include "silent_server.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using std::chrono::seconds;

constexpr Millis kSoruAraligi{15000};

class WatchdogHealthTimeout : public ::testing::Test {
 protected:
  WatchdogHealthTimeout() : app(clock, launcher), log(tmp.path() / "kabuk.log") {}
  void SetUp() override {
    ASSERT_TRUE(core.ok());
    testing_only::agent_portunu_ayarla(core.port());
    nobetci = std::make_shared<CekirdekNobetcisi>(app);  // the real health check
    app.spawn_task([n = nobetci](std::stop_token st) { n->calis(st); });
    ASSERT_TRUE(clock.wait_for_sleepers(1));
  }
  void TearDown() override { app.stop_tasks(); }

  CoreStateReset reset;
  TempDir tmp;
  SilentServer core;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  LogFile log;
  std::shared_ptr<CekirdekNobetcisi> nobetci;
};

TEST_F(WatchdogHealthTimeout, AHeldCheckGivesUpWhenThreeSecondsOfTheShellsClockHavePassed) {
  const std::string dolu = "[lunvar] port " + std::to_string(core.port()) + " dolu ama sağlık yanıtı yok — beklenıyor.";
  StderrCapture cap(tmp.path() / "err");
  clock.advance(kSoruAraligi);
  ASSERT_TRUE(core.wait_requests(1));

  clock.advance(kCoreCallTimeout - Millis{1});
  EXPECT_EQ(clock.sleepers(), 0) << "the check gave up before its time";
  EXPECT_EQ(nobetci->sayac(), 0u);

  clock.advance(Millis{1});
  ASSERT_TRUE(clock.wait_for_sleepers(1)) << "the check never gave up";
  cap.restore();
  // No answer, no core held: the first attempt is counted, and the port is found taken, so nothing is
  // launched.
  EXPECT_EQ(nobetci->sayac(), 1u);
  EXPECT_EQ(sayisi(cap.lines(), dolu), 1);
  EXPECT_TRUE(launcher.spawns().empty());

  // The next cycle starts from the sleep: 15 seconds later the next check goes out and is held in turn.
  clock.advance(kSoruAraligi);
  ASSERT_TRUE(core.wait_requests(2));
  EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(WatchdogHealthTimeout, AStopWhileTheCheckIsHeldEndsTheWatchdogWithoutAnAttempt) {
  clock.advance(kSoruAraligi);
  ASSERT_TRUE(core.wait_requests(1));
  app.stop_tasks();  // returns once the watchdog has ended; no time passed on its clock
  EXPECT_EQ(nobetci->sayac(), 0u);
  EXPECT_TRUE(log.messages().empty());
  EXPECT_TRUE(launcher.spawns().empty());
}

}  // namespace
}  // namespace lunvar
