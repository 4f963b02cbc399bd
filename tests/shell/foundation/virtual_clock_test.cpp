/*
 * Checks that a sleep on the virtual clock ends when time is advanced to its deadline or when a
 * stop is requested, and that the return value tells the two apart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/clock.h"

namespace lunvar {
namespace {

TEST(VirtualClock, SleepersWakeOnlyWhenTimeReachesTheirDeadline) {
  VirtualClock clock;
  std::atomic<int> woke{0};
  std::jthread sleeper([&](std::stop_token st) {
    if (clock.sleep_for(std::chrono::hours(72), st)) woke = 1;
  });
  // Without this wait the clock could move first, and a sleep begun at hour 71 would last until
  // hour 143.
  ASSERT_TRUE(clock.wait_for_sleepers(1));
  clock.advance(std::chrono::hours(71));
  EXPECT_EQ(clock.sleepers(), 1);
  clock.advance(std::chrono::hours(1));
  EXPECT_EQ(clock.sleepers(), 0);  // exact as soon as advance returns
  sleeper.join();
  EXPECT_EQ(woke, 1);
  EXPECT_EQ(clock.now(), std::chrono::hours(72));
}

TEST(VirtualClock, AStopEndsTheSleepAndSaysSo) {
  VirtualClock clock;
  std::atomic<int> result{-1};
  std::jthread sleeper([&](std::stop_token st) { result = clock.sleep_for(std::chrono::seconds(15), st) ? 1 : 0; });
  ASSERT_TRUE(clock.wait_for_sleepers(1));
  sleeper.request_stop();
  sleeper.join();
  EXPECT_EQ(result, 0);
  std::stop_source already;
  already.request_stop();
  EXPECT_FALSE(clock.sleep_for(std::chrono::seconds(1), already.get_token()));
}

}  // namespace
}  // namespace lunvar
