// The updater's transfer, in this process or in the transfer helper (transfer_helper/), seen from the shell.
// The helper speaks as update/transfer_protocol.h says. A body bound for a file is written by the helper
// into a descriptor of that file opened for appending only; the shell believes a length only once the helper
// has told it, and checks the file against the last one told at the end (download.cpp).
#include "update/stream_get.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "process/cloexec.h"
#include "process/spawn_attrs.h"
#include "update/fd_write.h"
#include "update/transfer_protocol.h"

extern char** environ;

namespace lunvar {

namespace {
constexpr size_t kReadSize = 1024 * 1024;
constexpr size_t kMaxErrorText = 16 * 1024;
// How often the shell looks at its stop while the helper is quiet (a stop also kills the helper at once).
constexpr int kStopPollMs = 100;
// How much longer than the transfer's longest time the shell gives a helper before it ends it.
constexpr auto kHelperGrace = std::chrono::seconds(5);

std::mutex helper_mu;
std::string helper_program;

std::string helper() {
  std::lock_guard lock(helper_mu);
  return helper_program;
}

// A descriptor that closes itself.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

#ifndef __APPLE__
// A second descriptor of `fd`'s file that can only append: whatever the helper does with it, the bytes
// already there stay as they are.
Result<int> append_only(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const int out = ::open(self.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (out < 0) return err(std::string("could not hand the download file over: ") + errno_text(errno));
  return out;
}
#endif

// One run of the helper, seen from the shell.
class HelperRun {
 public:
  explicit HelperRun(const AkisIstegi& req) : req_(req) {}

  Result<AkisYaniti> run(const std::string& program) {
    if (::access(program.c_str(), X_OK) != 0) {
      return err("the transfer helper " + program + " is missing or not executable: " + errno_text(errno));
    }
    Fd file;
#ifndef __APPLE__
    if (req_.body_fd >= 0) {
      auto appended = append_only(req_.body_fd);
      if (!appended) return err(appended.error());
      file.fd = *appended;
    }
#endif
    int out[2] = {-1, -1};
    int errp[2] = {-1, -1};
    if (!cloexec_pipe(out)) return err(errno_text(errno));
    Fd out_r(out[0]), out_w(out[1]);
    if (!cloexec_pipe(errp)) return err(errno_text(errno));
    Fd err_r(errp[0]), err_w(errp[1]);
    if (auto started = spawn(program, out_w.fd, err_w.fd, file.fd); !started) return err(started.error());
    out_w.reset();
    err_w.reset();
    file.reset();
    Status read;
    {
      // A stop kills the helper at once: nothing it does after that reaches the file or the shell.
      const pid_t pid = pid_;
      std::stop_callback on_stop(req_.stop, [pid] { ::kill(pid, SIGKILL); });
      read = pump(out_r.fd, err_r.fd);
      if (!read) ::kill(pid_, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (req_.stop.stop_requested()) return err(kStreamStopped);
    if (!read) return err(read.error());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && head_) {
      if (!line_.empty()) return err("the transfer helper ended in the middle of a line");
      return *head_;
    }
    std::string why = error_text_;
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    if (!why.empty()) return err(why);
    if (WIFSIGNALED(status)) return err("the transfer helper ended by signal " + std::to_string(WTERMSIG(status)));
    return err("the transfer helper ended with status " + std::to_string(WEXITSTATUS(status)));
  }

 private:
  Status spawn(const std::string& program, int out_fd, int err_fd, int file_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = {program, kAktarimSinirSecenegi, aktarim_sinirlari_metni(req_.sinirlar)};
    if (file_fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, file_fd, kAktarimDosyaFd);
      args.emplace_back(kAktarimDosyaSecenegi);
    }
    args.push_back(req_.url);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    temiz_baslat(&attr);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return err("the transfer helper could not be started: " + errno_text(rc));
    return {};
  }

  // Reads both streams until the helper closes them; an error (a callback's refusal, a stop, a garbled
  // line) ends the reading at once.
  Status pump(int out_fd, int err_fd) {
    std::vector<char> buffer(kReadSize);
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open = 2;
    // The helper holds to the longest time itself; this side does too, a little later, so that a helper
    // stuck where its own watch cannot reach still ends.
    const auto started = std::chrono::steady_clock::now();
    while (open > 0) {
      if (req_.stop.stop_requested()) return err(kStreamStopped);
      if (aktarim_suresi_doldu(std::chrono::steady_clock::now() - started - kHelperGrace, req_.sinirlar)) {
        return err(uzun_aktarim_metni(req_.sinirlar));
      }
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

  // Gathers a line of at most `limit` bytes; true once `line_` holds a whole one (its newline dropped).
  Result<bool> gather(const char*& data, size_t& n, size_t limit) {
    const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
    const size_t upto = nl == nullptr ? n : static_cast<size_t>(nl - data);
    if (line_.size() + upto > limit) return err("the transfer helper sent a garbled line");
    line_.append(data, upto);
    data += upto;
    n -= upto;
    if (nl == nullptr) return false;
    ++data;
    --n;
    return true;
  }

  Status take(const char* data, size_t n) {
    if (!head_) {
      auto whole = gather(data, n, kAktarimBasSatiriEnFazla);
      if (!whole) return err(whole.error());
      if (!*whole) return {};
      auto head = aktarim_bas_satirini_coz(line_);
      line_.clear();
      if (!head) return err(head.error());
      head_ = *head;
      if (req_.on_headers) {
        if (auto ok = req_.on_headers(*head_); !ok) return ok;
      }
    }
    if (req_.body_fd < 0) {
      if (n > 0 && req_.on_block) return req_.on_block(data, n);
      return {};
    }
    while (n > 0) {
      auto whole = gather(data, n, kAktarimIlerlemeSatiriEnFazla);
      if (!whole) return err(whole.error());
      if (!*whole) return {};
      const auto written = aktarim_ilerleme_satirini_coz(line_);
      line_.clear();
      // A length only grows: a helper that says otherwise is not believed for anything after.
      if (!written || *written <= written_) return err("the transfer helper sent a garbled length");
      written_ = *written;
      if (req_.on_written) {
        if (auto ok = req_.on_written(written_); !ok) return ok;
      }
    }
    return {};
  }

  const AkisIstegi& req_;
  pid_t pid_ = -1;
  std::string line_;
  std::optional<AkisYaniti> head_;
  uint64_t written_ = 0;
  std::string error_text_;
};

// In this process a body bound for a file is written here, and its length told as the helper would.
Result<AkisYaniti> in_this_process(const AkisIstegi& req) {
  if (req.body_fd < 0) return akis_get_surecte(req);
  AkisIstegi to_file = req;
  uint64_t written = 0;
  to_file.on_block = [&req, &written](const char* data, size_t n) -> Status {
    if (auto w = write_all(req.body_fd, data, n); !w) return err("could not write the download: " + w.error());
    written += n;
    return req.on_written ? req.on_written(written) : Status{};
  };
  return akis_get_surecte(to_file);
}
}  // namespace

void aktarim_yardimcisini_ayarla(const std::string& program) {
  std::lock_guard lock(helper_mu);
  helper_program = program;
}

Result<AkisYaniti> akis_get(const AkisIstegi& req) {
#ifndef __APPLE__
  if (const std::string program = helper(); !program.empty()) return HelperRun(req).run(program);
#endif
  return in_this_process(req);
}

}  // namespace lunvar
