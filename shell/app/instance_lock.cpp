/*
 * Uses a listening loopback socket as a mutex between processes: the kernel refuses a second
 * listener on the port and frees it once the last descriptor closes, even after a crash.
 */
#include "app/instance_lock.h"
#include "runtime/errno_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "process/cloexec.h"

namespace lunvar {

namespace {
constexpr int kBacklog = 128;

// Set once, before any other thread of the shell exists; the descriptor stays open until the process ends.
std::atomic<int> KABUK_KILIDI{-1};

Result<int> listen_loopback(uint16_t port) {
  const int fd = cloexec_socket(AF_INET, SOCK_STREAM);
  if (fd < 0) return err(errno_text(errno));
  // Lets a restart bind while old connections linger in TIME_WAIT; a live listener on the port
  // still makes the bind fail.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kBacklog) != 0) {
    // Copied first, since close may overwrite errno.
    const std::string why = errno_text(errno);
    ::close(fd);
    return err(why);
  }
  return fd;
}
}  // namespace

Status kilidi_al(uint16_t port) {
  auto fd = listen_loopback(port);
  if (!fd) return err(fd.error());
  KABUK_KILIDI.store(*fd);
  return {};
}

void kilidi_devral(int fd) { KABUK_KILIDI.store(fd); }

int kilit_tanimlayicisi() { return KABUK_KILIDI.load(); }

bool kilit_tutuluyor() { return KABUK_KILIDI.load() >= 0; }

// Any error counts as taken, and so does this process's own lock on that port.
bool port_bos(uint16_t port) {
  auto fd = listen_loopback(port);
  if (!fd) return false;
  ::close(*fd);
  return true;
}

}  // namespace lunvar
