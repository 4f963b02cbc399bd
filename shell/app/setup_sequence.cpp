#include "app/setup_sequence.h"

#include "core/core_state.h"
#include "core/launch.h"
#include "core/watchdog.h"
#include "paths/gunluk.h"
#include "repair/bundle_repair.h"
#include "runtime/app_handle.h"
#include "update/settings.h"
#include "update/update_check.h"
#include "uyap/watcher.h"
#include "windows/safety_net.h"
#include "windows/tray_menu.h"

namespace lunvar {

namespace {
#ifdef __APPLE__
constexpr const char* kIsletimSistemi = "macos";
#else
constexpr const char* kIsletimSistemi = "linux";
#endif
}  // namespace

std::string baslangic_satiri(const std::string& surum) {
  // A test build takes the update feed and key from the environment: its first line says so, so that such
  // a build is never mistaken for a release.
  return "[lunvar] kabuk açıldı (sürüm " + surum + ", " + kIsletimSistemi +
         (test_kapisi_acik() ? ", TEST YAPISI: güncelleme adresi ve anahtarı ortamdan okunabilir" : "") + ")";
}

Status kurulum(AppHandle& app) {
  gunluk_kur(app);
  gunluk(baslangic_satiri(app.app_version()));
  macos_onar(app);
  pencere_guvenlik_agi(app);
  // The watchdog starts before the first launch and must expect no core for a while.
  cekirdek_nobetcisi(app);
  if (auto core = spawn_core(app); core) {
    // One already there (a fast watchdog restart) is released, not killed; a core that already ended is
    // not stored.
    cekirdegi_yerlestir(*core);
  } else {
    gunluk("[lunvar] çekirdek başlatılamadı: " + core.error());
  }
  if (auto tray = tepsi_kur(app); !tray) return tray;
  spawn_uyap_watcher(app);
  spawn_update_check(app);
  return {};
}

}  // namespace lunvar
