#pragma once
// Loopback ports for programs a test starts (the stand-in core, the shell's own launch of it) that must bind
// a port of their own: a port the test holds itself cannot be handed to them.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "loopback_listen.h"

namespace lunvar::testing {

// The reserved ports lie below the system's range of ephemeral ports (32768 up on Linux), which binding to
// port 0 and outgoing connections draw from: the system never hands one of them out by itself.
constexpr uint16_t kReservedPortFirst = 20000;
constexpr uint16_t kReservedPortCount = 12000;
// Every test program claims a port by a lock on a file named after it, here; the system drops the lock when
// the program ends, however it ends.
constexpr const char* kReservedPortLocks = "/tmp/lunvar-test-ports";

// A port no other test program holds and nothing listens on right now, reserved for this program until it
// ends (CTest runs each test in a program of its own). Two test programs side by side never get the same
// port; 0 when none is left.
inline uint16_t reserved_port() {
  static std::mutex mu;
  static unsigned next = static_cast<unsigned>(::getpid()) * 7919u;  // programs start at different places
  std::lock_guard lock(mu);
  std::error_code ec;
  std::filesystem::create_directories(kReservedPortLocks, ec);
  for (unsigned tried = 0; tried < kReservedPortCount; ++tried) {
    const auto port = static_cast<uint16_t>(kReservedPortFirst + next++ % kReservedPortCount);
    const std::filesystem::path file = std::filesystem::path(kReservedPortLocks) / std::to_string(port);
    const int lock_fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (lock_fd < 0) continue;
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock_fd);
      continue;
    }
    // Claimed among the test programs; a program of some other kind may still listen on it.
    const LoopbackSocket probe = loopback_listen(port, /*reuse=*/true);
    if (probe.fd >= 0) {
      ::close(probe.fd);
      return port;  // the lock's descriptor stays open, and the port claimed, until the program ends
    }
    ::close(lock_fd);
  }
  return 0;
}

}  // namespace lunvar::testing
