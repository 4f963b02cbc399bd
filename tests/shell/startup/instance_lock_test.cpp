// Two real shell processes and the instance lock on 127.0.0.1:8891.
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
#include <thread>

#include "app/instance_lock.h"
#include "process/run_tool.h"
#include "temp_home.h"

extern char** environ;

namespace lunvar {
namespace {

using testing::read_text;

constexpr const char* kSecondLine = "[lunvar] '%s' profili zaten açık (port 8791) — ikinci örnek açılmadı.\n";

std::string second_line(const std::string& profile) {
  char buf[256];
  std::snprintf(buf, sizeof buf, kSecondLine, profile.c_str());
  return buf;
}

// The shell copied alone into a folder of the test's own, so that no core sits beside it.
class TwoShells : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!port_bos(kKilitPortu)) GTEST_SKIP() << "another shell holds the instance lock on this machine";
    shell_ = home.dir() / "bin" / "morvena-lunvar";
    std::filesystem::create_directories(shell_.parent_path());
    std::filesystem::copy_file(LUNVAR_SHELL_PATH, shell_);
    ::setenv("LUNVAR_BACKEND", "fake", 1);
    ::setenv("XDG_DATA_HOME", (home.dir() / "data").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t p : running_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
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
    for (int i = 0; i < 500 && port_bos(kKilitPortu); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(port_bos(kKilitPortu)) << "the first shell never took the lock";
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
};

TEST_F(TwoShells, ASecondStartSaysSoExitsZeroAndTouchesNothing) {
  const pid_t first = start_first({"--profil", "ofis"});
  // No core sits beside this copy, so the first shell's setup ends its core step with the failure line;
  // from then on its log stays still.
  for (int i = 0; i < 1000 && read_text(log_file()).find("çekirdek başlatılamadı") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string log_before = read_text(log_file());
  ASSERT_FALSE(log_before.empty());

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
  EXPECT_EQ(read_text(log_file()), log_before) << "a second start must not write the log";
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
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kKilitPortu);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  const ToolOutput second = run_second({"--profil", "ofis"});
  ::close(fd);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.err, second_line("ofis"));
  EXPECT_FALSE(std::filesystem::exists(log_file()));
}

}  // namespace
}  // namespace lunvar
