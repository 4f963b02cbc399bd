// Two real shell processes and the instance lock on 127.0.0.1:8891, in the program's own network namespace
// (private_network.h), so that neither the lock nor the core's port is the machine's.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/instance_lock.h"
#include "net/http.h"
#include "other_process.h"
#include "private_network.h"
#include "process/run_tool.h"
#include "temp_home.h"

extern char** environ;

namespace lunvar {
namespace {

using testing::count_of;
using testing::read_text;
using testing::wait_until;

constexpr const char* kSecondLine = "[lunvar] '%s' profili zaten açık (port 8791) — ikinci örnek açılmadı.\n";

std::string second_line(const std::string& profile) {
  char buf[256];
  std::snprintf(buf, sizeof buf, kSecondLine, profile.c_str());
  return buf;
}

// Something else listening on the lock port while the object lives.
class LockPortHolder {
 public:
  LockPortHolder() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kKilitPortu);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 1) == 0;
  }
  ~LockPortHolder() { ::close(fd_); }
  LockPortHolder(const LockPortHolder&) = delete;
  LockPortHolder& operator=(const LockPortHolder&) = delete;
  bool ok() const { return ok_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// The shell copied alone into a folder of the test's own, so that no core sits beside it.
class TwoShells : public ::testing::Test {
 protected:
  void SetUp() override {
    OZEL_AG_GEREKLI();
    ASSERT_TRUE(port_bos(kKilitPortu));
    shell_ = home.dir() / "bin" / "morvena-lunvar";
    std::filesystem::create_directories(shell_.parent_path());
    std::filesystem::copy_file(LUNVAR_SHELL_PATH, shell_);
    // The process entry execs the shell program beside it once it holds the lock.
    const auto program = std::filesystem::path(LUNVAR_SHELL_PATH).parent_path() / "morvena-lunvar-kabuk";
    std::filesystem::copy_file(program, shell_.parent_path() / program.filename());
    ::setenv("LUNVAR_BACKEND", "fake", 1);
    ::setenv("XDG_DATA_HOME", (home.dir() / "data").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t p : running_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    for (int p : cores_) ::kill(p, SIGKILL);
    ::unsetenv("LUNVAR_BACKEND");
    ::unsetenv("XDG_DATA_HOME");
  }

  // Starts a shell in the background and waits (bounded) until it holds the lock.
  pid_t start_first(const std::vector<std::string>& args) {
    std::vector<std::string> all = {shell_.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, shell_.c_str(), &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    running_.push_back(pid);
    EXPECT_TRUE(wait_until([] { return !port_bos(kKilitPortu); })) << "the first shell never took the lock";
    return pid;
  }

  ToolOutput run_second(const std::vector<std::string>& args) {
    auto out = run_tool(shell_.string(), args);
    EXPECT_TRUE(out.ok());
    return out.ok() ? *out : ToolOutput{};
  }

  std::filesystem::path log_file() const { return home.dir() / "data" / "com.morvenaai.lunvar" / "gunluk" / "kabuk.log"; }

  testing::TempHome home;
  std::filesystem::path shell_;
  std::vector<pid_t> running_;
  std::vector<int> cores_;  // cores of the shells, not children of this program
};

TEST_F(TwoShells, ASecondStartSaysSoExitsZeroAndTouchesNothing) {
  const pid_t first = start_first({"--profil", "ofis"});
  // No core sits beside this copy, so the first shell's setup ends its core step with the failure line.
  ASSERT_TRUE(wait_until([&] { return read_text(log_file()).find("çekirdek başlatılamadı") != std::string::npos; }))
      << read_text(log_file());

  struct Case {
    std::vector<std::string> args;
    std::string profile;
  };
  for (const Case& c : std::vector<Case>{{{"--profil", "ofis"}, "ofis"}, {{"--profil=ev"}, "ev"}, {{}, "varsayilan"}}) {
    const ToolOutput second = run_second(c.args);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.err, second_line(c.profile));
    EXPECT_EQ(second.out, "");
  }
  // The first shell's watchdog may log its attempts meanwhile; a second start that went further than the
  // lock would have logged a start line of its own.
  const std::string log_after = read_text(log_file());
  EXPECT_EQ(count_of(log_after, "[lunvar] kabuk açıldı"), 1) << log_after;
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first shell must keep running";
}

TEST_F(TwoShells, AfterTheFirstIsKilledTheNextStartSucceedsAtOnce) {
  const pid_t first = start_first({});
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  running_.clear();
  EXPECT_TRUE(port_bos(kKilitPortu)) << "the lock must go with its process";
  start_first({"--profil", "ev"});
  const ToolOutput third = run_second({});
  EXPECT_EQ(third.err, second_line("varsayilan"));
}

TEST_F(TwoShells, AnyOtherListenerOnTheLockPortKeepsTheShellFromStarting) {
  ToolOutput second;
  {
    LockPortHolder other;
    ASSERT_TRUE(other.ok());
    second = run_second({"--profil", "ofis"});
  }
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.err, second_line("ofis"));
  EXPECT_FALSE(std::filesystem::exists(log_file()));
}

// A launcher that went away closes the reading end of the shell's standard error; the shell's next line
// there must be an error it shrugs off, not a broken-pipe signal that ends it.
TEST_F(TwoShells, AClosedStandardErrorIsNoReasonToDie) {
  LockPortHolder lock;
  ASSERT_TRUE(lock.ok());
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);  // nobody will ever read
  std::vector<std::string> all = {shell_.string(), "--profil", "ofis"};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, shell_.c_str(), &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the second-instance case, its line lost
}

// The process id of the core answering on the core's port (the stand-in reports its own), or -1.
int core_pid() {
  HttpRequest req;
  req.url = "http://127.0.0.1:8791/health";
  req.timeout = std::chrono::seconds(3);
  auto r = http_istek(req);
  if (!r) return -1;
  auto doc = nlohmann::json::parse(r->body, nullptr, false);
  if (!doc.is_object() || !doc.contains("sim") || !doc["sim"].contains("pid")) return -1;
  return doc["sim"]["pid"].get<int>();
}

bool alive(int pid) {
  if (::kill(pid, 0) != 0) return false;
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A crashed shell leaves its core running on the core's port. The next start takes the lock at once, ends
// that left-over core before it launches its own, and its own core then answers.
TEST_F(TwoShells, ANewStartWhileACrashedShellsCoreStillRunsReplacesThatCore) {
  if (std::string(CORE_SIM_PATH).empty()) GTEST_SKIP() << "the stand-in core is not built";
  const auto core = shell_.parent_path() / "mrv-kasa-core";
  std::filesystem::copy_file(CORE_SIM_PATH, core);
  ::setenv("MRV_SIM_PORTAL_PORT", "yok", 1);
  const pid_t crashed = start_first({});
  int old_core = -1;
  ASSERT_TRUE(wait_until([&] { return (old_core = core_pid()) > 0; })) << read_text(log_file());
  ::kill(crashed, SIGKILL);
  ::waitpid(crashed, nullptr, 0);
  running_.clear();
  ASSERT_TRUE(alive(old_core)) << "the crashed shell's core runs on";
  cores_.push_back(old_core);

  start_first({});
  int new_core = -1;
  ASSERT_TRUE(wait_until([&] {
    new_core = core_pid();
    return new_core > 0 && new_core != old_core;
  })) << read_text(log_file());
  cores_.push_back(new_core);
  EXPECT_FALSE(alive(old_core));
  const std::string log = read_text(log_file());
  EXPECT_NE(log.find("[lunvar] YETİM ÇEKİRDEK: port 8791 eski bir çekirdekte (pid [" + std::to_string(old_core) +
                     "]) — kapatılıyor."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[lunvar] yetim çekirdek kapandı, port 8791 boş."), std::string::npos) << log;
  ::unsetenv("MRV_SIM_PORTAL_PORT");
}

}  // namespace
}  // namespace lunvar
