/*
 * Loops over write(2), moving past what each call accepted; when a later call fails, the bytes
 * already written stay in the file.
 */
#include "update/fd_write.h"
#include "runtime/errno_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace lunvar {

Status write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return err(errno_text(errno));
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return {};
}

}  // namespace lunvar
