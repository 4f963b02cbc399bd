// The desktop backend's exit: a quit and a restart, from any threads, and exactly one of them wins.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "runtime/exit_claim.h"

namespace lunvar {
namespace {

using Kind = ExitClaim::Kind;

TEST(ExitClaim, TheFirstClaimWinsAndIsKept) {
  struct Row {
    const char* name;
    Kind first, second;
    bool restarts;
  } rows[] = {
      {"a quit, then a restart", Kind::Quit, Kind::Restart, false},
      {"a restart, then a quit", Kind::Restart, Kind::Quit, true},
      {"two restarts", Kind::Restart, Kind::Restart, true},
      {"two quits", Kind::Quit, Kind::Quit, false},
  };
  for (const auto& r : rows) {
    ExitClaim exit;
    EXPECT_FALSE(exit.restart()) << r.name;
    EXPECT_TRUE(exit.claim(r.first)) << r.name;
    EXPECT_FALSE(exit.claim(r.second)) << r.name;
    EXPECT_EQ(exit.restart(), r.restarts) << r.name;
  }
}

// A quit on the main thread and a restart from a task at the same moment: never both, never neither.
TEST(ExitClaim, AQuitAndARestartRacingNeverBothWin) {
  constexpr int kRounds = 2000;
  for (int i = 0; i < kRounds; ++i) {
    ExitClaim exit;
    std::latch go(2);
    bool restart_won = false;
    std::jthread task([&] {
      go.arrive_and_wait();
      restart_won = exit.claim(Kind::Restart);
    });
    go.arrive_and_wait();
    const bool quit_won = exit.claim(Kind::Quit);
    task.join();
    ASSERT_NE(quit_won, restart_won) << "round " << i;
    ASSERT_EQ(exit.restart(), restart_won) << "round " << i;
  }
}

}  // namespace
}  // namespace lunvar
