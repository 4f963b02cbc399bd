#include "app/setup_sequence.h"

#include "core/core_state.h"
#include "core/launch.h"
#include "core/watchdog.h"
#include "paths/gunluk.h"
#include "repair/bundle_repair.h"
#include "runtime/app_handle.h"
#include "runtime/first_frame.h"
#include "runtime/startup_marks.h"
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
// The longest the tray waits for the main window's first frame: the safety net shows the window after 6
// seconds, and a frame that has not come 2 seconds after that is not worth waiting for.
constexpr std::chrono::milliseconds kIlkKareSiniri{8000};
}  // namespace

std::string baslangic_satiri(const std::string& surum) {
  // A test build takes the update feed and key from the environment: its first line says so, so that such
  // a build is never mistaken for a release.
  return "[lunvar] kabuk açıldı (sürüm " + surum + ", " + kIsletimSistemi +
         (test_kapisi_acik() ? ", TEST YAPISI: güncelleme adresi ve anahtarı ortamdan okunabilir" : "") + ")";
}

Status kurulum(AppHandle& app) {
  baslangic_izi("setup");
  gunluk_kur(app);
  gunluk(baslangic_satiri(app.app_version()));
  baslangic_izi("setup:log");
  macos_onar(app);
  baslangic_izi("setup:repair");
  pencere_guvenlik_agi(app);
  // The watchdog starts before the first launch and must expect no core for a while.
  cekirdek_nobetcisi(app);
  baslangic_izi("setup:tasks");
  if (auto core = spawn_core(app); core) {
    // One already there (a fast watchdog restart) is released, not killed; a core that already ended is
    // not stored.
    cekirdegi_yerlestir(*core);
  } else {
    gunluk("[lunvar] çekirdek başlatılamadı: " + core.error());
  }
  baslangic_izi("setup:core");
  spawn_uyap_watcher(app);
  spawn_update_check(app);
  baslangic_izi("setup:watchers");
  // The tray need not come before the window's first frame: it waits for it (where a backend draws one), so
  // the page is served and drawn first. The core above starts at once; the watchers are only tasks that
  // wait before they first act.
  ilk_kare().bekle(kIlkKareSiniri);
  baslangic_izi("setup:first-frame");
  if (auto tray = tepsi_kur(app); !tray) return tray;
  baslangic_izi("setup:tray");
  return {};
}

}  // namespace lunvar
