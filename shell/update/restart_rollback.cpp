/*
 * Registers what a failed restart falls back to: eski_kuruluma_don, with its outcome written to
 * stderr.
 */
#include <cstdio>

#include "runtime/restart_fallback.h"
#include "update/rollback.h"

namespace lunvar {

namespace {
void stderr_line(const std::string& line) {
  (void)std::fprintf(stderr, "%s\n", line.c_str());
  (void)std::fflush(stderr);
}
}  // namespace

void geri_donusu_hazirla(const KurulumYeri& yer, const std::filesystem::path& staging) {
  // Captures copies because the stored handler can run after the arguments are gone. Returning
  // true reports that the old installation is back in place.
  set_restart_fallback([yer, staging](const std::string& error) {
    if (auto back = eski_kuruluma_don(yer, staging); !back) {
      stderr_line("[lunvar] yeni sürüm başlatılamadı (" + error + "), eski kurulum geri konamadı: " + back.error());
      return false;
    }
    stderr_line("[lunvar] yeni sürüm başlatılamadı (" + error + ") — eski kurulum geri kondu, eski sürüm başlatılıyor.");
    return true;
  });
}

}  // namespace lunvar
