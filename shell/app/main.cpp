// Process entry of the shell. It holds only what a second start needs: the profile name, the instance lock
// and the second-instance line, on the C library alone (the C++ runtime is linked in). Once the lock is won
// it replaces itself with the shell program beside it, handing the lock over, so a lawyer's second click
// ends before any desktop library, the HTTP library or ICU is mapped.
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/lock_handover.h"
#include "app/second_instance.h"
#include "profiles/profile_name.h"
#include "runtime/errno_text.h"
#include "update/layout.h"
#include "update/rollback.h"

namespace {
constexpr int kStartFailedStatus = 101;

// This program's own path, or "" when unknown.
std::string kendi_yolu() {
  char buf[PATH_MAX];
#ifdef __APPLE__
  uint32_t size = sizeof buf;
  return _NSGetExecutablePath(buf, &size) == 0 ? std::string(buf) : std::string();
#else
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
#endif
}

// The shell program beside the program at `exe`.
std::string kabuk_programi(const std::string& exe) { return exe.substr(0, exe.rfind('/') + 1) + lunvar::kKabukProgrami; }
}  // namespace

int main(int argc, char** argv) {
  // A closed standard error makes the second-instance line a failed write, not a death by signal; the
  // shell program sets the same for itself.
  (void)std::signal(SIGPIPE, SIG_IGN);
  lunvar::komut_satiri_kur(std::vector<std::string>(argv, argv + argc));
  if (!lunvar::kilidi_al_ya_da_bildir(lunvar::profil_adi())) return 0;

  // Our own path is read once, before anything can move the folder: once a roll-back has exchanged it, the
  // kernel's link to this running program leads into the staging folder, to the failed version's shell.
  const std::string exe = kendi_yolu();
  // An update whose new version never proved itself (its start failed) is undone before anything of it
  // runs again; the shell program then started, by the installation's path, is the old one. Only the
  // lock's holder may do this.
  if (!exe.empty()) {
    if (auto yer = lunvar::kurulum_yeri(exe); yer) {
      if (auto line = lunvar::kanitlanmamis_guncellemeyi_geri_al(*yer)) (void)std::fprintf(stderr, "%s\n", line->c_str());
    }
  }
  const std::string program = kabuk_programi(exe);
  if (lunvar::kilidi_devret(lunvar::kilit_tanimlayicisi())) ::execv(program.c_str(), argv);
  (void)std::fprintf(stderr, "[lunvar] Morvena Lunvar başlatılamadı: %s çalıştırılamadı: %s\n", program.c_str(),
                     lunvar::errno_text(errno).c_str());
  return kStartFailedStatus;
}
