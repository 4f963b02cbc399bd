#include "private_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace lunvar::testing {

namespace {

std::string neden;

// Maps the caller's ids into a new user namespace (needed only when not root), so that the processes
// started inside keep their own uid.
bool kullanici_alani(uid_t uid, gid_t gid) {
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
  std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
  return true;
}

// A new network namespace starts with its loopback down.
bool loopback_ac() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP;
  ok = ok && ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  ::close(s);
  return ok;
}

bool ozel_aga_gec() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const bool ayrildi = (uid == 0 && ::unshare(CLONE_NEWNET) == 0) || kullanici_alani(uid, gid);
  if (!ayrildi) {
    neden = std::string("unshare: ") + std::strerror(errno);
    return false;
  }
  if (!loopback_ac()) {
    neden = std::string("loopback: ") + std::strerror(errno);
    return false;
  }
  return true;
}

const bool kCalisiyor = ozel_aga_gec();

}  // namespace

bool ozel_ag_var() { return kCalisiyor; }
const std::string& ozel_ag_hatasi() { return neden; }

}  // namespace lunvar::testing
