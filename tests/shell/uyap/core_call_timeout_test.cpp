// The watcher's calls to a core that takes their request and never answers: each gives up after 3 seconds
// of the shell's clock, the window notice holds the polls up for that long at most, and the bring-forward
// acknowledgements go one at a time.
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

// While an acknowledgement hangs, later polls neither wait for it nor start more requests: one is in
// flight, the newest waits, and it goes when the first gives up after its 3 seconds.
TEST(CoreCallTimeout, AcknowledgementsGoOneAtATimeEachWithItsTimeOut) {
  WatcherHarness h;
  h.core.set_health(R"({"pair_token":"P","pencere_one":true,"uyap":{}})");
  h.core.hang(kAckPath);
  h.start();
  h.poll();  // t = 2 s: the first acknowledgement goes and hangs until 5 s
  ASSERT_TRUE(h.core.wait_for_posts(kAckPath, 1));
  h.poll();  // t = 4 s: the request again; it waits behind the first
  EXPECT_EQ(h.core.posts_to(kAckPath).size(), 1u);
  h.poll();  // t = 6 s: the first has given up; the waiting one goes and hangs until 9 s
  ASSERT_TRUE(h.core.wait_for_posts(kAckPath, 2));
  EXPECT_EQ(h.core.posts_to(kAckPath).size(), 2u);
  EXPECT_EQ(h.core.health_count(), 3) << "the polls are never held up";
  h.core.release();
  h.settle();
}

}  // namespace
}  // namespace lunvar::testing
