// The update task's own health probe against a real loopback core: a probe that gets no answer gives up
// after 3 seconds of the shell's clock (virtual here), so the twenty probes of a silent core run in virtual
// time; the task's stop abandons a probe in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/agent_port.h"
#include "task_harness.h"
#include "silent_server.h"
#include "update_server.h"

namespace lunvar {
namespace {

using testing::SilentServer;
using testing::TaskHarness;

constexpr Millis kFirstWait{4000};
constexpr Millis kProbeTimeOut{3000};
constexpr Millis kProbePause{3000};
constexpr int kProbes = 20;

// Moves the agent port to a test's core for the test's duration.
struct AgentPortOn {
  explicit AgentPortOn(uint16_t port) { testing_only::agent_portunu_ayarla(port); }
  ~AgentPortOn() { testing_only::agent_portunu_ayarla(0); }
};

TEST(UpdateProbe, ASilentCoreCostsThreeSecondsOfTheClockPerProbeAndTwentyProbesInAll) {
  SilentServer core;
  ASSERT_NE(core.port(), 0);
  AgentPortOn on(core.port());
  TaskHarness h;
  // The probe as the shell wires it, with each of its errors written down.
  std::mutex mu;
  std::vector<std::string> errors;
  h.ortam.saglik = [probe = guncelleme_ortami(h.app).saglik, &mu, &errors]() {
    auto got = probe();
    std::lock_guard lock(mu);
    errors.push_back(got ? "answered" : got.error());
    return got;
  };
  h.script.offered = "1.2.175";  // the shell's own: only a mixed installation would install it
  h.start(false);
  h.clock.advance_with(1, kFirstWait, kFirstWait);
  for (int i = 1; i <= kProbes; ++i) {
    ASSERT_TRUE(core.wait_requests(static_cast<size_t>(i))) << "probe " << i << " never reached the core";
    // The probe waits on the clock, not asleep in it: only its time-out ends it.
    h.clock.advance(kProbeTimeOut - Millis{1});
    EXPECT_EQ(h.clock.sleepers(), 0) << "probe " << i << " gave up early";
    h.clock.advance(Millis{1});
    ASSERT_TRUE(h.clock.wait_for_sleepers(1)) << "probe " << i << " did not give up at its time-out";
    EXPECT_EQ(h.checks.load(), 0);
    h.clock.advance(kProbePause);
  }
  h.join();
  EXPECT_EQ(core.taken(), static_cast<size_t>(kProbes));
  // Every probe ended by the clock's time-out, none by one of the transfer's own.
  EXPECT_EQ(errors, std::vector<std::string>(kProbes, "zaman aşımı"));
  EXPECT_EQ(h.checks.load(), 1) << "after the twentieth probe the check goes on";
  EXPECT_EQ(h.clock.now(), kFirstWait + kProbes * (kProbeTimeOut + kProbePause));
  EXPECT_TRUE(h.log().empty()) << "no mixed installation without an answer";
  EXPECT_EQ(h.installs.load(), 0);
}

TEST(UpdateProbe, TheTasksStopAbandonsAProbeInFlight) {
  SilentServer core;
  ASSERT_NE(core.port(), 0);
  AgentPortOn on(core.port());
  TaskHarness h;
  std::stop_source stop;
  h.ortam.saglik = guncelleme_ortami(h.app, stop.get_token()).saglik;
  h.start(false);
  h.clock.advance_with(1, kFirstWait, kFirstWait);
  ASSERT_TRUE(core.wait_requests(1));
  stop.request_stop();
  h.threads.front().request_stop();
  h.join();
  EXPECT_EQ(h.clock.now(), kFirstWait) << "the stop did not wait for the time-out";
  EXPECT_EQ(core.taken(), 1u);
  EXPECT_EQ(h.checks.load(), 0);
  EXPECT_FALSE(GUNCELLEME_SURUYOR().load());
}

// The same probe reads a real answer: a core of another version is a mixed installation.
TEST(UpdateProbe, AnAnsweringCoreIsReadForItsVersion) {
  testing::UpdateServer core;
  core.answer("/health", {200, "application/json", R"({"version":"1.2.170","unlocked":false})"});
  AgentPortOn on(static_cast<uint16_t>(std::stoi(core.url("").substr(core.url("").rfind(':') + 1))));
  TaskHarness h;
  h.ortam.saglik = guncelleme_ortami(h.app).saglik;
  h.script.offered = "1.2.175";
  h.run(false);
  EXPECT_EQ(core.requested(), std::vector<std::string>{"/health"});
  EXPECT_TRUE(h.logged("KARMA KURULUM: kabuk 1.2.175, çekirdek 1.2.170 — aynı sürüm yeniden kurulacak."));
  EXPECT_EQ(h.installs.load(), 1) << "the same version is reinstalled";
  ASSERT_TRUE(h.install_at.has_value());
  EXPECT_EQ(*h.install_at, kFirstWait) << "the first answer ends the probing";
}

}  // namespace
}  // namespace lunvar
