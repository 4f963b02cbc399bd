// The safety net shows the hidden main window after 6 seconds, once, unless it is already visible.
#include <gtest/gtest.h>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "config/app_config.h"
#include "windows/observed_app.h"
#include "windows/safety_net.h"

namespace lunvar {
namespace {

constexpr Millis kJustBefore{5999};
constexpr Millis kLastMilli{1};

class SafetyNet : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.create_window(config::main_window())); }

  bool visible() { return app.window(main)->visible; }
  // Starts the net and runs the virtual clock to just before its moment.
  void start_and_wait_almost() {
    pencere_guvenlik_agi(seen);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
    clock.advance(kJustBefore);
    app.pump();
    ASSERT_EQ(clock.sleepers(), 1) << "the net must still be waiting before 6 seconds";
    ASSERT_EQ(seen.main_jobs_done(), 0);
  }
  // Lets the last millisecond pass and waits until the net's look at the window has run.
  void finish() {
    clock.advance(kLastMilli);
    ASSERT_TRUE(app.pump_until([&] { return seen.main_jobs_done() == 1; }));
  }
  int net_shows() { return seen.shows(main); }

  const std::string main{config::kMainWindowLabel};
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
  testing::ObservedApp seen{app};
};

TEST_F(SafetyNet, ShowsTheHiddenWindowAfterSixSecondsWithoutTheFocus) {
  start_and_wait_almost();
  EXPECT_FALSE(visible());
  finish();
  EXPECT_TRUE(visible());
  EXPECT_EQ(net_shows(), 1);
  EXPECT_FALSE(app.window(main)->focused);
}

TEST_F(SafetyNet, LeavesAWindowThePageAlreadyShowedAlone) {
  start_and_wait_almost();
  ASSERT_TRUE(app.show_window(main));  // the page called hazir in time
  finish();
  EXPECT_TRUE(visible());
  EXPECT_EQ(net_shows(), 0);
}

TEST_F(SafetyNet, ShowsAgainAWindowTheUserHidBeforeTheSixSeconds) {
  start_and_wait_almost();
  ASSERT_TRUE(app.show_window(main));
  ASSERT_TRUE(app.hide_window(main));
  finish();
  EXPECT_TRUE(visible());
  EXPECT_EQ(net_shows(), 1);
}

TEST_F(SafetyNet, AMinimisedWindowCountsAsNotVisible) {
  start_and_wait_almost();
  ASSERT_TRUE(app.show_window(main));
  app.minimize(main);
  finish();
  EXPECT_EQ(net_shows(), 1);
}

TEST_F(SafetyNet, RunsOnlyOnce) {
  start_and_wait_almost();
  finish();
  ASSERT_TRUE(app.hide_window(main));
  app.stop_tasks();
  clock.advance(std::chrono::hours(1));
  app.pump();
  EXPECT_FALSE(visible());
  EXPECT_EQ(net_shows(), 1);
  EXPECT_EQ(clock.sleepers(), 0);
}

TEST_F(SafetyNet, DoesNothingWithoutAMainWindow) {
  ASSERT_TRUE(app.close_window(main));
  start_and_wait_almost();
  finish();
  EXPECT_FALSE(app.window_exists(main));
  EXPECT_EQ(net_shows(), 0);
}

TEST_F(SafetyNet, EndsWithoutShowingWhenTheAppStopsFirst) {
  start_and_wait_almost();
  app.stop_tasks();  // the exit stops the net's wait
  app.pump();
  EXPECT_FALSE(visible());
  EXPECT_EQ(seen.main_jobs_done(), 0);
}

}  // namespace
}  // namespace lunvar
