// The watchdog's own health check against a core that takes the request and never answers: the check
// gives up when three seconds of the shell's clock have passed, never earlier, and a stop ends it at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/core_client.h"
#include "core/watchdog.h"
#include "core_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;
using std::chrono::seconds;

constexpr Millis kSoruAraligi{15000};

// Listens on a loopback port the system picks, accepts every connection, reads its request and never
// answers; the connections close with the object.
class SilentCore {
 public:
  SilentCore() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;  // the listener was shut down
        char buf[1024];
        (void)!::read(c, buf, sizeof buf);
        std::lock_guard lock(mu_);
        held_.push_back(c);
        cv_.notify_all();
      }
    });
  }
  ~SilentCore() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);  // wakes the accepting thread
    thread_.join();
    ::close(fd_);
    for (int c : held_) ::close(c);
  }
  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }
  // Waits (in real time, bounded) until `n` requests have arrived.
  bool wait_requests(size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, seconds(20), [&] { return held_.size() >= n; });
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<int> held_;
  std::thread thread_;
};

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
  SilentCore core;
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
