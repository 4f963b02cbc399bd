/*
 * Has the kernel set close-on-exec at creation, leaving no moment in which another thread's spawn
 * could inherit the descriptor.
 */
#include "process/cloexec.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lunvar {

bool cloexec_pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

int cloexec_socket(int domain, int type) { return ::socket(domain, type | SOCK_CLOEXEC, 0); }

}  // namespace lunvar
