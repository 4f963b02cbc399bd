#include "app/lock_handover.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/instance_lock.h"

namespace lunvar {

namespace {
constexpr const char* kKilitDegiskeni = "LUNVAR_KILIT_FD";

// Whether `fd` is a listening TCP socket bound to 127.0.0.1 on the lock's port.
bool kilit_soketi_mi(int fd) {
  int listening = 0;
  socklen_t len = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || listening == 0) return false;
  sockaddr_in addr{};
  len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return false;
  return addr.sin_addr.s_addr == htonl(INADDR_LOOPBACK) && ntohs(addr.sin_port) == kKilitPortu;
}
}  // namespace

bool kilidi_devret(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0 || ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) != 0) return false;
  return ::setenv(kKilitDegiskeni, std::to_string(fd).c_str(), 1) == 0;  // NOLINT(concurrency-mt-unsafe): the process entry runs one thread; it execs the shell next
}

bool devredilen_kilidi_al() {
  const char* named = std::getenv(kKilitDegiskeni);  // NOLINT(concurrency-mt-unsafe): the shell takes the lock over first thing, before any thread
  if (named == nullptr) return false;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(named, &end, 10);
  const bool number = errno == 0 && end != named && *end == '\0' && fd >= 0 && fd < 65536;
  ::unsetenv(kKilitDegiskeni);  // NOLINT(concurrency-mt-unsafe): still before the shell's first thread
  if (!number || !kilit_soketi_mi(static_cast<int>(fd))) return false;
  // Close-on-exec again: no child of the shell (the core, the system tools) may inherit the lock.
  const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
  if (flags < 0 || ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) != 0) return false;
  kilidi_devral(static_cast<int>(fd));
  return true;
}

}  // namespace lunvar
