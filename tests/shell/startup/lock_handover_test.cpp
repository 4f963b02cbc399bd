// The shell program takes over only a lock the process entry really handed over: the descriptor named in
// the environment must be a listening socket on the lock's address. Anything else is refused (the program
// then takes the lock itself), and the name leaves the environment in every case so no child inherits it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/instance_lock.h"
#include "app/lock_handover.h"

namespace lunvar {
namespace {

constexpr const char* kVariable = "LUNVAR_KILIT_FD";

// A listening socket on 127.0.0.1 on a port the system picks (never the lock's own).
int listener_elsewhere() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(::listen(fd, 1), 0);
  return fd;
}

TEST(LockHandover, RefusesWhatIsNotTheLockAndClearsTheVariable) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int other = listener_elsewhere();
  const struct {
    const char* what;
    std::string value;
  } cases[] = {
      {"not a number", "kilit"},
      {"a number with a tail", std::to_string(other) + "x"},
      {"a negative number", "-1"},
      {"a closed descriptor", "987"},
      {"a pipe", std::to_string(pipe_fds[0])},
      {"a listener on another port", std::to_string(other)},
  };
  for (const auto& c : cases) {
    ::setenv(kVariable, c.value.c_str(), 1);
    EXPECT_FALSE(devredilen_kilidi_al()) << c.what;
    EXPECT_EQ(std::getenv(kVariable), nullptr) << c.what;
    EXPECT_FALSE(kilit_tutuluyor()) << c.what;
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  ::close(other);
}

TEST(LockHandover, NothingHandedOverIsNoLock) {
  ::unsetenv(kVariable);
  EXPECT_FALSE(devredilen_kilidi_al());
  EXPECT_FALSE(kilit_tutuluyor());
}

TEST(LockHandover, TheHandingSideKeepsTheDescriptorAcrossExecAndNamesIt) {
  const int fd = listener_elsewhere();
  ASSERT_TRUE(kilidi_devret(fd));
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ASSERT_NE(std::getenv(kVariable), nullptr);
  EXPECT_EQ(std::string(std::getenv(kVariable)), std::to_string(fd));
  ::unsetenv(kVariable);
  ::close(fd);
}

}  // namespace
}  // namespace lunvar
