// Process entry of the shell. It holds only what a second start needs: the profile name, the instance lock
// and the second-instance line, on the C library alone (the C++ runtime is linked in). Once the lock is won
// it replaces itself with the shell program beside it, handing the lock over, so a lawyer's second click
// ends before any desktop library, libcurl or ICU is mapped.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/lock_handover.h"
#include "app/second_instance.h"
#include "profiles/profile_name.h"

namespace {
constexpr int kStartFailedStatus = 101;

std::string kabuk_programi() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return lunvar::kKabukProgrami;
  const std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1) + lunvar::kKabukProgrami;
}
}  // namespace

int main(int argc, char** argv) {
  // A closed standard error makes the second-instance line a failed write, not a death by signal; the
  // shell program sets the same for itself.
  std::signal(SIGPIPE, SIG_IGN);
  lunvar::komut_satiri_kur(std::vector<std::string>(argv, argv + argc));
  if (!lunvar::kilidi_al_ya_da_bildir(lunvar::profil_adi())) return 0;

  const std::string program = kabuk_programi();
  if (lunvar::kilidi_devret(lunvar::kilit_tanimlayicisi())) ::execv(program.c_str(), argv);
  std::fprintf(stderr, "[lunvar] Morvena Lunvar başlatılamadı: %s çalıştırılamadı: %s\n", program.c_str(),
               std::strerror(errno));
  return kStartFailedStatus;
}
