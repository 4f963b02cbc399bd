#pragma once
// A listening TCP socket on 127.0.0.1 for the tests' stand-in servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace lunvar::testing {

struct LoopbackSocket {
  int fd = -1;  // -1 when the socket could not be made
  uint16_t port = 0;
};

// Listens on `port`, or on a port the system picks when it is 0; close-on-exec. `reuse` lets the port be
// taken again while an old connection of it still waits out its time.
inline LoopbackSocket loopback_listen(uint16_t port = 0, bool reuse = false, int backlog = 16) {
  LoopbackSocket l;
  l.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (l.fd < 0) return l;
  const int on = 1;
  if (reuse) ::setsockopt(l.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(l.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l.fd, backlog) != 0 ||
      ::getsockname(l.fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(l.fd);
    return LoopbackSocket{};
  }
  l.port = ntohs(a.sin_port);
  return l;
}

}  // namespace lunvar::testing
