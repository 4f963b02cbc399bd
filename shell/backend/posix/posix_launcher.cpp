#include "backend/posix/posix_launcher.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "backend/posix/posix_paths.h"

extern char** environ;

namespace lunvar::posix {

namespace {

constexpr size_t kEnUzunSatir = 64 * 1024;  // a longer run without a line feed is handed on in pieces
constexpr int kYedekYoklama = 250;          // ms; only where the kernel offers no process descriptor

std::string sistem_hatasi(int e) { return errno_text(e); }

void kapat(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// What the handle and the event stream of one child share: the process id, and whether it was reaped, so
// that a kill never reaches a process id the system may have handed to someone else.
struct Cocuk {
  pid_t pid = -1;
  std::mutex mu;
  bool toplandi = false;
};

class PosixHandle final : public ChildHandle {
 public:
  explicit PosixHandle(std::shared_ptr<Cocuk> c) : c_(std::move(c)) {}
  int pid() const override { return c_->pid; }
  Status kill() override {
    std::lock_guard lock(c_->mu);
    if (c_->toplandi) return {};
    if (::kill(c_->pid, SIGKILL) != 0 && errno != ESRCH) return err(sistem_hatasi(errno));
    return {};
  }

 private:
  std::shared_ptr<Cocuk> c_;
};

int pidfd_ac(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

// One output stream: its read end and the bytes of a line not finished yet.
struct Akis {
  int fd = -1;
  ProcessEvent::Kind tur;
  std::string yarim;
};

// Reads on the caller's thread: each next() polls the two pipes and the process until an event is ready.
// The end is noticed from the process itself (a process descriptor), not from the pipes, which a helper
// of the core may keep open after the core is gone.
class PosixEvents final : public ProcessEvents {
 public:
  PosixEvents(std::shared_ptr<Cocuk> c, int out, int err) : c_(std::move(c)) {
    akislar_[0] = {out, ProcessEvent::Kind::Stdout, {}};
    akislar_[1] = {err, ProcessEvent::Kind::Stderr, {}};
    pidfd_ = pidfd_ac(c_->pid);
  }
  ~PosixEvents() override {
    for (auto& a : akislar_) kapat(a.fd);
    kapat(pidfd_);
  }

  std::optional<ProcessEvent> next() override {
    while (hazir_.empty() && !bitti_) adim();
    if (hazir_.empty()) return std::nullopt;
    ProcessEvent e = std::move(hazir_.front());
    hazir_.pop_front();
    return e;
  }

 private:
  void adim() {
    pollfd fds[3];
    int n = 0;
    int akis_yeri[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      if (akislar_[i].fd < 0) continue;
      akis_yeri[i] = n;
      fds[n++] = {akislar_[i].fd, POLLIN, 0};
    }
    const int pid_yeri = pidfd_ >= 0 ? n : -1;
    if (pidfd_ >= 0) fds[n++] = {pidfd_, POLLIN, 0};
    if (n == 0) {  // both pipes closed and no process descriptor: wait for the end itself
      bekle_ve_topla();
      return;
    }
    const int zaman = pidfd_ >= 0 ? -1 : kYedekYoklama;
    const int r = ::poll(fds, static_cast<nfds_t>(n), zaman);
    if (r < 0) {
      if (errno != EINTR) hata("poll: " + sistem_hatasi(errno));
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (akis_yeri[i] >= 0 && (fds[akis_yeri[i]].revents & (POLLIN | POLLHUP | POLLERR))) oku(akislar_[i]);
    }
    const bool cikti = pid_yeri >= 0 ? (fds[pid_yeri].revents & POLLIN) != 0 : cikti_mi();
    if (cikti) bekle_ve_topla();
  }

  // Reads what is there now; at the end of the stream the unfinished line is handed on and the pipe closed.
  void oku(Akis& a) {
    char buf[8192];
    for (;;) {
      const ssize_t got = ::read(a.fd, buf, sizeof buf);
      if (got > 0) {
        satirlara_bol(a, std::string_view(buf, static_cast<size_t>(got)));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got < 0) hata("read: " + sistem_hatasi(errno));
      if (!a.yarim.empty()) hazir_.push_back({a.tur, std::exchange(a.yarim, {}), {}, {}});
      kapat(a.fd);
      return;
    }
  }

  void satirlara_bol(Akis& a, std::string_view parca) {
    for (;;) {
      const size_t nl = parca.find('\n');
      if (nl == std::string_view::npos) break;
      a.yarim.append(parca.substr(0, nl));
      hazir_.push_back({a.tur, std::exchange(a.yarim, {}), {}, {}});
      parca.remove_prefix(nl + 1);
    }
    a.yarim.append(parca);
    while (a.yarim.size() >= kEnUzunSatir) {
      hazir_.push_back({a.tur, a.yarim.substr(0, kEnUzunSatir), {}, {}});
      a.yarim.erase(0, kEnUzunSatir);
    }
  }

  void hata(std::string metin) { hazir_.push_back({ProcessEvent::Kind::Error, std::move(metin), {}, {}}); }

  // Without a process descriptor: has the process ended (without reaping it)?
  bool cikti_mi() {
    siginfo_t info{};
    info.si_pid = 0;
    return ::waitid(P_PID, static_cast<id_t>(c_->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  }

  // The process has ended (or is about to): take what its pipes still hold, then reap it and report.
  void bekle_ve_topla() {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(c_->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    for (auto& a : akislar_) {
      if (a.fd < 0) continue;
      oku(a);
      if (!a.yarim.empty()) hazir_.push_back({a.tur, std::exchange(a.yarim, {}), {}, {}});
      kapat(a.fd);  // a helper still holding the pipe keeps it; the core's stream ends here
    }
    int status = 0;
    pid_t r;
    {
      std::lock_guard lock(c_->mu);
      while ((r = ::waitpid(c_->pid, &status, 0)) < 0 && errno == EINTR) {
      }
      c_->toplandi = true;
    }
    ProcessEvent son;
    son.kind = ProcessEvent::Kind::Terminated;
    if (r == c_->pid && WIFEXITED(status)) son.code = WEXITSTATUS(status);
    if (r == c_->pid && WIFSIGNALED(status)) son.signal = WTERMSIG(status);
    hazir_.push_back(std::move(son));
    bitti_ = true;
  }

  std::shared_ptr<Cocuk> c_;
  Akis akislar_[2];
  int pidfd_ = -1;
  std::deque<ProcessEvent> hazir_;
  bool bitti_ = false;
};

struct Boru {
  int fds[2] = {-1, -1};
  // Both ends close-on-exec: only the copies the spawn puts on 1 and 2 reach the child.
  bool ac() {
#ifdef __APPLE__
    if (::pipe(fds) != 0) return false;
    for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return true;
#else
    return ::pipe2(fds, O_CLOEXEC) == 0;
#endif
  }
  ~Boru() {
    kapat(fds[0]);
    kapat(fds[1]);
  }
};

// The inherited environment with the wanted's variables added or replaced.
std::vector<std::string> ortam_kur(const std::map<std::string, std::string>& ekler) {
  std::vector<std::string> ortam;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view kv(*e);
    const size_t eq = kv.find('=');
    if (eq != std::string_view::npos && ekler.contains(std::string(kv.substr(0, eq)))) continue;
    ortam.emplace_back(kv);
  }
  for (const auto& [k, v] : ekler) {
    std::string kv = k;
    kv += '=';
    kv += v;
    ortam.push_back(std::move(kv));
  }
  return ortam;
}

class PosixLauncher final : public Launcher {
 public:
  explicit PosixLauncher(std::optional<std::filesystem::path> dir) : dir_(std::move(dir)) {}

  Result<std::string> sidecar_path(const std::string& name) override {
    std::filesystem::path dir;
    if (dir_) {
      dir = *dir_;
    } else {
      auto exe = own_executable();
      if (!exe) return err(name + " bulunamadı: kabuğun kendi yolu bilinmiyor (" + exe.error() + ")");
      dir = exe->parent_path();
    }
    const std::filesystem::path yol = dir / name;
    if (::access(yol.c_str(), X_OK) != 0) return err(name + " bulunamadı: " + yol.string() + " (" + sistem_hatasi(errno) + ")");
    return yol.string();
  }

  Result<SpawnedChild> spawn(const SpawnSpec& wanted) override {
    Boru out, errp;
    if (!out.ac() || !errp.ac()) return err(sistem_hatasi(errno));
    ::fcntl(out.fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(errp.fds[0], F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errp.fds[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef __APPLE__
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;  // nothing but the three streams crosses into the core
#else
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_setflags(&attr, flags);
    // Signals the shell blocks or ignores (a broken pipe, for one) are the core's own business again.
    sigset_t bos, varsayilan;
    sigemptyset(&bos);
    sigemptyset(&varsayilan);
    for (int s = 1; s < NSIG; ++s)
      if (s != SIGKILL && s != SIGSTOP) sigaddset(&varsayilan, s);
    posix_spawnattr_setsigmask(&attr, &bos);
    posix_spawnattr_setsigdefault(&attr, &varsayilan);

    std::vector<std::string> ortam = ortam_kur(wanted.env);
    std::vector<char*> envp;
    envp.reserve(ortam.size() + 1);
    for (auto& kv : ortam) envp.push_back(kv.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{wanted.program};
    args.insert(args.end(), wanted.args.begin(), wanted.args.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    auto cocuk = std::make_shared<Cocuk>();
    const int rc = ::posix_spawn(&cocuk->pid, wanted.program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return err(wanted.program + " başlatılamadı: " + sistem_hatasi(rc));
    kapat(out.fds[1]);
    kapat(errp.fds[1]);

    auto events = std::make_shared<PosixEvents>(cocuk, std::exchange(out.fds[0], -1), std::exchange(errp.fds[0], -1));
    return SpawnedChild{std::make_shared<PosixHandle>(cocuk), events};
  }

 private:
  std::optional<std::filesystem::path> dir_;
};

}  // namespace

std::unique_ptr<Launcher> make_launcher() { return std::make_unique<PosixLauncher>(std::nullopt); }

std::unique_ptr<Launcher> make_launcher(const std::filesystem::path& sidecar_dir) {
  return std::make_unique<PosixLauncher>(sidecar_dir);
}

}  // namespace lunvar::posix
