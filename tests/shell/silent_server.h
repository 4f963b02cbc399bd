#pragma once
// A loopback server that takes every connection, reads its request and never answers: a core (or an update
// feed) that hangs. It listens on a port the system picks; the connections close with the object.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listen.h"

namespace lunvar::testing {

class SilentServer {
 public:
  SilentServer() {
    const LoopbackSocket l = loopback_listen(0, false, 32);
    fd_ = l.fd;
    port_ = l.port;
    if (fd_ < 0) return;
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
  ~SilentServer() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);  // wakes the accepting thread
    thread_.join();
    ::close(fd_);
    for (int c : held_) ::close(c);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The requests held so far.
  size_t taken() {
    std::lock_guard lock(mu_);
    return held_.size();
  }
  // Waits (in real time, bounded) until `n` requests have arrived.
  bool wait_requests(size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return held_.size() >= n; });
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace lunvar::testing
