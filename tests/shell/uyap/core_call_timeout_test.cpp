// The watcher's calls to a core that takes their request and never answers: each gives up after 3 seconds
// of the shell's clock, and the window notice holds the polls up for that long at most.
#include <gtest/gtest.h>

#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

constexpr Millis kTimeOut{3000};

// The window is closed (the core no longer hands a token): the notice with open false hangs. The watcher
// waits for it, and goes back to polling exactly when its 3 seconds have passed.
TEST(CoreCallTimeout, TheWindowNoticeGivesUpAfterThreeSeconds) {
  WatcherHarness h;
  h.open_existing_uyap();
  h.core.set_health(R"({"pair_token":"P","uyap":{"open_request":false,"token":""}})");
  h.core.hang(kNoticePath);
  h.start();
  h.clock.advance(kPoll);
  ASSERT_TRUE(h.app.pump_until([&] { return !h.app.window("uyap").has_value(); }));
  ASSERT_TRUE(h.core.wait_for_posts(kNoticePath, 1));
  EXPECT_EQ(h.core.posts_to(kNoticePath)[0].body, R"({"open":false})");

  h.clock.advance(kTimeOut - Millis{1});
  h.app.pump();
  EXPECT_EQ(h.clock.sleepers(), 0) << "the watcher still waits for its notice";
  h.clock.advance(Millis{1});
  ASSERT_TRUE(h.app.pump_until([&] { return h.clock.sleepers() >= 1; })) << "the notice never gave up";

  h.core.release();
  h.poll();  // polling goes on at its pace
  EXPECT_EQ(h.core.health_count(), 2);
}

}  // namespace
}  // namespace lunvar::testing
