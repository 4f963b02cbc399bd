#pragma once
// The core's port is fixed (8791), and other programs on a shared machine may use it. When the test process
// may (as root), it moves into a network namespace of its own, whose loopback nobody else shares; threads
// started after that inherit it. Otherwise the shared loopback is used when the port is free there.
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace lunvar::testing {

inline bool private_loopback() {
  static const bool ok = [] {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    ::close(s);
    return up;
  }();
  return ok;
}

}  // namespace lunvar::testing
