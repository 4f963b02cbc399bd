/*
 * Starts a tool with its two output streams on pipes, reads both to their end, then reaps the
 * child and records its exit status or signal. A failed start is an error, while a tool that ran
 * and failed is an ordinary result. The order matters: the parent's write ends close before the
 * reading starts, or the pipes would never end, and the reading comes before the wait, or a child
 * facing a full pipe would never exit.
 */
#include "process/run_tool.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process/cloexec.h"
#include "process/spawn_attrs.h"

extern char** environ;

namespace lunvar {

namespace {
// Closes the ends still open on every return path; -1 marks one that was never opened or is
// already closed.
struct Pipe {
  int fds[2] = {-1, -1};
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
};

// Watches both pipes at once, since a child blocked on a full error pipe would never end its
// output.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  char buf[8192];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // The end of the stream or a read error retires the slot; poll ignores negative
        // descriptors.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}
}  // namespace

Result<ToolOutput> run_tool(const std::string& program, const std::vector<std::string>& args) {
  Pipe out, errp;
  if (!cloexec_pipe(out.fds) || !cloexec_pipe(errp.fds)) return err(errno_text(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 loses close-on-exec, so it survives into the tool while the original
  // closes.
  posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errp.fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  temiz_baslat(&attr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) return err(errno_text(rc));

  ::close(out.fds[1]);
  out.fds[1] = -1;
  ::close(errp.fds[1]);
  errp.fds[1] = -1;

  ToolOutput result;
  drain(out.fds[0], errp.fds[0], result.out, result.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Code and signal stay unset here, so success() answers false.
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace lunvar
