/*
 * Creates each descriptor first and marks it with a second call, so the flag is in place only once
 * these functions return.
 */
#include "process/cloexec.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lunvar {

bool cloexec_pipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  return true;
}

int cloexec_socket(int domain, int type) {
  const int fd = ::socket(domain, type, 0);
  // Skipped on failure, which leaves the errno of socket for the caller.
  if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace lunvar
