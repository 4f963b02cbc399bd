#include "backend/posix/posix_opener.h"
#include "runtime/errno_text.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace lunvar::posix {

namespace {
// The opener ends by itself (it hands the address to the browser); a detached waiter collects its status so
// it does not linger as a zombie. waitpid on this one pid never takes another child's status.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
}  // namespace

const char* opener_program() {
#ifdef __APPLE__
  return "open";
#else
  return "xdg-open";
#endif
}

Result<pid_t> start_opener(const std::string& program, const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The browser it starts must not inherit the shell's descriptors (window-system connection, pipes).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  // Its own session, so that a signal to the shell's process group does not take the browser along; default
  // signal handling and an empty mask whatever the calling thread had.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return err(program + ": " + errno_text(rc));
  reap_in_background(pid);
  return pid;
}

Status open_url(const std::string& url) {
  auto started = start_opener(opener_program(), url);
  if (!started) return err(started.error());
  return {};
}

}  // namespace lunvar::posix
