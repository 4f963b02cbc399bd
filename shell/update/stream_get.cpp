// The updater's transfer, in this process or in a child of the transfer helper, and the helper's own side.
// Parent and child speak over the child's standard output: one JSON line with the response's head, then the
// body's bytes as they arrive; the child's exit status says whether the transfer ended well, its standard
// error why not.
#include "update/stream_get.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

#include "process/cloexec.h"
#include "process/spawn_attrs.h"
#include "update/fd_write.h"

extern char** environ;

namespace lunvar {

namespace {
constexpr size_t kReadSize = 1024 * 1024;
// The head line is a few hundred bytes; anything longer is not the helper speaking.
constexpr size_t kMaxHeadLine = 64 * 1024;
constexpr size_t kMaxErrorText = 16 * 1024;
// How often the parent looks at its stop while the child is quiet.
constexpr int kStopPollMs = 100;

std::mutex helper_mu;
std::string helper_program;

std::string helper() {
  std::lock_guard lock(helper_mu);
  return helper_program;
}

Result<AkisYaniti> head_of(const std::string& line) {
  auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("status") || !j["status"].is_number_integer()) {
    return err("the transfer helper sent no usable head");
  }
  AkisYaniti r;
  r.status = j["status"].get<long>();
  if (j.contains("declared") && j["declared"].is_number_unsigned()) r.declared = j["declared"].get<uint64_t>();
  if (j.contains("content_type") && j["content_type"].is_string()) r.content_type = j["content_type"];
  return r;
}

// One child transfer, seen from the parent.
class HelperRun {
 public:
  explicit HelperRun(const AkisIstegi& req) : req_(req) {}

  Result<AkisYaniti> run(const std::string& program) {
    int out[2] = {-1, -1}, errp[2] = {-1, -1};
    if (!cloexec_pipe(out) || !cloexec_pipe(errp)) return close_all(out, errp, err(errno_text(errno)));
    if (auto started = spawn(program, out[1], errp[1]); !started) return close_all(out, errp, err(started.error()));
    ::close(out[1]);
    ::close(errp[1]);
    out[1] = errp[1] = -1;
    Status read = pump(out[0], errp[0]);
    if (!read) ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    (void)close_all(out, errp, Status{});
    if (req_.stop.stop_requested()) return err(kStreamStopped);
    if (!read) return err(read.error());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && head_) return *head_;
    std::string why = error_text_;
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    if (!why.empty()) return err(why);
    if (WIFSIGNALED(status)) return err("the transfer helper ended by signal " + std::to_string(WTERMSIG(status)));
    return err("the transfer helper ended with status " + std::to_string(WEXITSTATUS(status)));
  }

 private:
  template <class R>
  static R close_all(int out[2], int errp[2], R result) {
    for (int fd : {out[0], out[1], errp[0], errp[1]})
      if (fd >= 0) ::close(fd);
    out[0] = out[1] = errp[0] = errp[1] = -1;
    return result;
  }

  Status spawn(const std::string& program, int out_fd, int err_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    temiz_baslat(&attr);
    std::vector<std::string> args = {program, kAktarimYardimcisiKomutu, req_.url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return err("the transfer helper could not be started: " + std::string(errno_text(rc)));
    return {};
  }

  // Reads both streams until the child closes them; an error (a callback's refusal, a stop, a garbled head)
  // ends the reading at once.
  Status pump(int out_fd, int err_fd) {
    std::vector<char> buffer(kReadSize);
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
      if (req_.stop.stop_requested()) return err(kStreamStopped);
      const int ready = ::poll(fds, 2, kStopPollMs);
      if (ready < 0 && errno != EINTR) return err(errno_text(errno));
      if (ready <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          fds[i].fd = -1;
          --open;
          continue;
        }
        if (i == 1) {
          const size_t room = kMaxErrorText - std::min(kMaxErrorText, error_text_.size());
          error_text_.append(buffer.data(), std::min(static_cast<size_t>(n), room));
          continue;
        }
        if (auto taken = take(buffer.data(), static_cast<size_t>(n)); !taken) return taken;
      }
    }
    return {};
  }

  Status take(const char* data, size_t n) {
    if (!head_) {
      const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
      const size_t upto = nl == nullptr ? n : static_cast<size_t>(nl - data);
      head_line_.append(data, upto);
      if (head_line_.size() > kMaxHeadLine) return err("the transfer helper sent no usable head");
      if (nl == nullptr) return {};
      auto head = head_of(head_line_);
      if (!head) return err(head.error());
      head_ = *head;
      if (req_.on_headers) {
        if (auto ok = req_.on_headers(*head_); !ok) return ok;
      }
      data = nl + 1;
      n -= upto + 1;
    }
    if (n > 0 && req_.on_block) return req_.on_block(data, n);
    return {};
  }

  const AkisIstegi& req_;
  pid_t pid_ = -1;
  std::string head_line_;
  std::optional<AkisYaniti> head_;
  std::string error_text_;
};
}  // namespace

void aktarim_yardimcisini_ayarla(const std::string& program) {
  std::lock_guard lock(helper_mu);
  helper_program = program;
}

Result<AkisYaniti> akis_get(const AkisIstegi& req) {
#ifndef __APPLE__
  if (const std::string program = helper(); !program.empty()) return HelperRun(req).run(program);
#endif
  return akis_get_surecte(req);
}

int aktarim_yardimcisi(const std::string& url) {
  // A parent that went away makes our writes fail, and the transfer end, instead of killing us mid-write.
  (void)std::signal(SIGPIPE, SIG_IGN);
  AkisIstegi req;
  req.url = url;
  req.on_headers = [](const AkisYaniti& r) -> Status {
    nlohmann::json head = {{"status", r.status},
                           {"declared", r.declared ? nlohmann::json(*r.declared) : nlohmann::json(nullptr)},
                           {"content_type", r.content_type}};
    const std::string line = head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return write_all(STDOUT_FILENO, line.data(), line.size());
  };
  req.on_block = [](const char* data, size_t n) { return write_all(STDOUT_FILENO, data, n); };
  auto got = akis_get_surecte(req);
  if (!got) {
    (void)std::fprintf(stderr, "%s\n", got.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace lunvar
