// The update task's own health probe against a real loopback core: a probe that gets no answer gives up
// after 3 seconds of the shell's clock (virtual here), so the twenty probes of a silent core run in virtual
// time; the task's stop abandons a probe in flight.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>
#include <vector>

#include "core/agent_port.h"
#include "task_harness.h"
#include "update_server.h"

namespace lunvar {
namespace {

using testing::TaskHarness;

constexpr Millis kFirstWait{4000};
constexpr Millis kProbeTimeOut{3000};
constexpr Millis kProbePause{3000};
constexpr int kProbes = 20;

// Takes every connection and never answers; counts the requests it holds.
class SilentCore {
 public:
  SilentCore() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 32) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        held_.push_back(c);
        ++taken_;
      }
    });
  }
  ~SilentCore() {
    stop_ = true;
    thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }
  uint16_t port() const { return port_; }
  int taken() const { return taken_; }
  // Waits in real time (bounded) until `n` requests have come in.
  bool wait_for(int n) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (taken_ < n) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> taken_{0};
  std::vector<int> held_;
  std::thread thread_;
};

// Moves the agent port to a test's core for the test's duration.
struct AgentPortOn {
  explicit AgentPortOn(uint16_t port) { testing_only::agent_portunu_ayarla(port); }
  ~AgentPortOn() { testing_only::agent_portunu_ayarla(0); }
};

TEST(UpdateProbe, ASilentCoreCostsThreeSecondsOfTheClockPerProbeAndTwentyProbesInAll) {
  SilentCore core;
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
    ASSERT_TRUE(core.wait_for(i)) << "probe " << i << " never reached the core";
    // The probe waits on the clock, not asleep in it: only its time-out ends it.
    h.clock.advance(kProbeTimeOut - Millis{1});
    EXPECT_EQ(h.clock.sleepers(), 0) << "probe " << i << " gave up early";
    h.clock.advance(Millis{1});
    ASSERT_TRUE(h.clock.wait_for_sleepers(1)) << "probe " << i << " did not give up at its time-out";
    EXPECT_EQ(h.checks.load(), 0);
    h.clock.advance(kProbePause);
  }
  h.join();
  EXPECT_EQ(core.taken(), kProbes);
  // Every probe ended by the clock's time-out, none by one of the transfer's own.
  EXPECT_EQ(errors, std::vector<std::string>(kProbes, "zaman aşımı"));
  EXPECT_EQ(h.checks.load(), 1) << "after the twentieth probe the check goes on";
  EXPECT_EQ(h.clock.now(), kFirstWait + kProbes * (kProbeTimeOut + kProbePause));
  EXPECT_TRUE(h.log().empty()) << "no mixed installation without an answer";
  EXPECT_EQ(h.installs.load(), 0);
}

TEST(UpdateProbe, TheTasksStopAbandonsAProbeInFlight) {
  SilentCore core;
  ASSERT_NE(core.port(), 0);
  AgentPortOn on(core.port());
  TaskHarness h;
  std::stop_source stop;
  h.ortam.saglik = guncelleme_ortami(h.app, stop.get_token()).saglik;
  h.start(false);
  h.clock.advance_with(1, kFirstWait, kFirstWait);
  ASSERT_TRUE(core.wait_for(1));
  stop.request_stop();
  h.threads.front().request_stop();
  h.join();
  EXPECT_EQ(h.clock.now(), kFirstWait) << "the stop did not wait for the time-out";
  EXPECT_EQ(core.taken(), 1);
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
