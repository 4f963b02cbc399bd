// When the watcher probes the core: two seconds after start, then every two seconds.
#include <gtest/gtest.h>

#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

TEST(WatcherTiming, FirstProbeComesTwoSecondsAfterStartNotAtOnce) {
  WatcherHarness h;
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"T"}})");
  h.start();
  EXPECT_EQ(h.core.health_count(), 0);
  h.clock.advance(Millis{1999});
  // Still asleep one millisecond short of its deadline: nothing has been asked yet.
  EXPECT_EQ(h.clock.sleepers(), 1);
  h.app.pump();
  EXPECT_EQ(h.core.health_count(), 0);
  EXPECT_FALSE(h.app.window("uyap"));

  h.clock.advance(Millis{1});
  ASSERT_TRUE(h.app.pump_until([&] { return h.clock.sleepers() >= 1; }));
  EXPECT_EQ(h.core.health_count(), 1);
  EXPECT_TRUE(h.app.window("uyap"));
}

TEST(WatcherTiming, ProbesOncePerTwoSeconds) {
  WatcherHarness h;
  h.start();
  for (int i = 1; i <= 4; ++i) {
    h.poll();
    EXPECT_EQ(h.core.health_count(), i);
  }
}

TEST(WatcherTiming, StopsWhenTheApplicationStopsItsTasks) {
  WatcherHarness h;
  h.start();
  h.app.stop_tasks();
  EXPECT_EQ(h.clock.sleepers(), 0);
  h.clock.advance(kPoll);
  EXPECT_EQ(h.core.health_count(), 0);
}

}  // namespace
}  // namespace lunvar::testing
