// The opener starts the platform's opener program directly with the address as its one argument, does not
// wait for it, leaves no zombie, and fails only when the program cannot be started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "backend/posix/posix_opener.h"

namespace lunvar {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The process's state letter from /proc, or 0 once the process is gone (reaped).
// A process reaped between opening its file and reading it makes the read fail (ESRCH): that is "gone" too,
// so the file is read with plain calls rather than a stream, which throws on such a failure.
char process_state(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return 0;
  const std::string stat(buf, static_cast<size_t>(n));
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

// Polls (not a timing rule: only a bound on how long a broken build may hang the test).
bool eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "lunvar-opener-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    out = dir / "args.txt";
    gate = dir / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // The stand-in opener writes how many arguments it got and each on its own line, then blocks until the
    // test opens the gate.
    program = dir / "opener";
    std::ofstream(program) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                           << out.string() << ".tmp\"\nmv \"" << out.string() << ".tmp\" \"" << out.string()
                           << "\"\nread line < \"" << gate.string() << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override {
    // Releases an opener a failed assertion left waiting at the gate, so that none outlives the test.
    const int fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      (void)::write(fd, "go\n", 3);
      ::close(fd);
    }
    fs::remove_all(dir);
  }
  void open_gate() { std::ofstream(gate) << "go\n"; }

  fs::path dir, out, gate, program;
};

TEST_F(Opener, PassesTheAddressAsOneArgumentAndReturnsWhileItRuns) {
  const std::string url = "http://127.0.0.1:8791/a b?x=1&y=$(touch " + (dir / "pwned").string() + ");'\"`id`";
  auto pid = posix::start_opener(program.string(), url);
  ASSERT_TRUE(pid) << pid.error();
  // Returned before the opener ended: it is still blocked at the gate.
  ASSERT_TRUE(eventually([&] { return fs::exists(out); }));
  const char state = process_state(*pid);
  EXPECT_TRUE(state == 'S' || state == 'R') << "state " << state;
  EXPECT_EQ(read_text(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned")) << "no command interpreter may see the address";

  open_gate();
  EXPECT_TRUE(eventually([&] { return process_state(*pid) == 0; })) << "the ended opener must be reaped";
}

TEST_F(Opener, FailsOnlyWhenTheProgramCannotBeStarted) {
  auto missing = posix::start_opener((dir / "yok").string(), "https://example.invalid/");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("yok"), std::string::npos);
  EXPECT_NE(missing.error().find("No such file"), std::string::npos);

  // A program that starts and then fails is a success: the address was handed over.
  auto failing = posix::start_opener("false", "https://example.invalid/");
  ASSERT_TRUE(failing) << failing.error();
  EXPECT_TRUE(eventually([&] { return process_state(*failing) == 0; }));
}

TEST_F(Opener, UsesThePlatformsOpenerFromThePath) {
#ifdef __APPLE__
  EXPECT_STREQ(posix::opener_program(), "open");
#else
  EXPECT_STREQ(posix::opener_program(), "xdg-open");
#endif
  // Found on PATH like any other program: a stand-in named after it takes the address.
  fs::copy_file(program, dir / posix::opener_program());
  const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
  auto opened = posix::open_url("https://example.invalid/avukat?_mrv=1");
  ::setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(opened) << opened.error();
  ASSERT_TRUE(eventually([&] { return fs::exists(out); }));
  EXPECT_EQ(read_text(out), "1\nhttps://example.invalid/avukat?_mrv=1\n");
  open_gate();
}

}  // namespace
}  // namespace lunvar
