// The update's transfer helper, `morvena-lunvar-aktarim`: fetches one address for the shell and ends. It
// links the HTTP library and nothing of the desktop, so it starts in a few milliseconds, and the TLS stack
// and certificate store an https transfer loads live and die with it, never in the shell.
//   morvena-lunvar-aktarim [--sinirlar <h>:<p>:<s>] <address>          the body on standard output
//   morvena-lunvar-aktarim [--sinirlar <h>:<p>:<s>] --dosya <address>  the body appended to the file open on
//                                                                      descriptor 3
// What it writes is described in update/transfer_protocol.h. It holds to the updater's address rule as the
// shell does (update/address_policy.h), and the transfer follows only https redirects.
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "update/address_policy.h"
#include "update/fd_write.h"
#include "update/stream_get.h"
#include "update/transfer_protocol.h"

namespace {

using lunvar::AkisIstegi;
using lunvar::AkisYaniti;
using lunvar::Status;

int usage() {
  (void)std::fprintf(stderr, "usage: morvena-lunvar-aktarim [%s <least bytes/s>:<stall s>:<longest s>] [%s] <address>\n",
                     lunvar::kAktarimSinirSecenegi, lunvar::kAktarimDosyaSecenegi);
  return 2;
}

Status say(const std::string& line) { return lunvar::write_all(STDOUT_FILENO, line.data(), line.size()); }

}  // namespace

int main(int argc, char** argv) {
  // A shell that went away takes the helper with it, and makes its writes fail instead of killing it mid-write.
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  (void)std::signal(SIGPIPE, SIG_IGN);  // cannot fail for a valid signal number
  AkisIstegi req;
  int next = 1;
  if (argc > next + 1 && std::strcmp(argv[next], lunvar::kAktarimSinirSecenegi) == 0) {
    const auto limits = lunvar::aktarim_sinirlarini_coz(argv[next + 1]);
    if (!limits) return usage();
    req.sinirlar = *limits;
    next += 2;
  }
  const bool to_file = argc == next + 2 && std::strcmp(argv[next], lunvar::kAktarimDosyaSecenegi) == 0;
  if (argc != next + 1 && !to_file) return usage();
  req.url = argv[argc - 1];
  if (!lunvar::guncelleme_adresi_kabul(req.url)) {
    (void)std::fprintf(stderr, "the address is not https\n");
    return 1;
  }
  req.on_headers = [](const AkisYaniti& r) { return say(lunvar::aktarim_bas_satiri(r)); };
  uint64_t written = 0;
  if (to_file) {
    req.on_block = [&written](const char* data, size_t n) -> Status {
      if (auto w = lunvar::write_all(lunvar::kAktarimDosyaFd, data, n); !w) {
        return lunvar::err("could not write the download: " + w.error());
      }
      written += n;
      return say(lunvar::aktarim_ilerleme_satiri(written));
    };
  } else {
    req.on_block = [](const char* data, size_t n) { return lunvar::write_all(STDOUT_FILENO, data, n); };
  }
  auto got = lunvar::akis_get_surecte(req);
  if (!got) {
    (void)std::fprintf(stderr, "%s\n", got.error().c_str());
    return 1;
  }
  return 0;
}
