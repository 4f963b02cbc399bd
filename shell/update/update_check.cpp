#include "update/update_check.h"

#include "runtime/app_handle.h"
#include "update/cleanup.h"
#include "update/failed_versions.h"
#include "update/layout.h"
#include "update/log_value.h"
#include "update/update_task.h"

namespace lunvar {

namespace {
// At the start: what earlier installs left beside the installation. The old tree of a new version stays
// until this start has proved itself; a rolled-back version is remembered so it is not installed again.
void baslangic_temizligi(AppHandle& app, const KurulumYeri& yer, const GuncellemeOrtami& ortam) {
  const auto data = app.app_local_data_dir();
  const TemizlikSonucu t = eski_kurulumlari_temizle(yer, [&data](const std::string& surum) -> Status {
    if (!data) return err(data.error());
    return geri_alinan_surumu_kaydet(*data / "guncelleme", surum);
  });
  for (const auto& e : t.hatalar) ortam.yaz("[lunvar] güncelleme artığı temizlenemedi: " + gunluk_degeri(e) + "\n");
  for (const auto& v : t.geri_alinan_surumler) {
    ortam.yaz("[lunvar] " + gunluk_degeri(v) + " sürümü başlatılamadığı için geri alınmıştı — yeniden kurulmayacak.\n");
  }
}

void gorevi_baslat(AppHandle& app, bool manual) {
  app.spawn_task([&app, manual](std::stop_token stop) {
    GuncellemeOrtami ortam = guncelleme_ortami(app, stop);
    if (!manual) {
      if (auto exe = app.own_executable(); exe) {
        if (auto yer = kurulum_yeri(*exe); yer) {
          baslangic_temizligi(app, *yer, ortam);
          // The set-up is done (this task is its last step); once the core answers too, the new version
          // has proved itself and the old tree can go.
          ortam.cekirdek_yanitladi = [yaz = ortam.yaz, y = *yer] {
            for (const auto& e : kanitlandi(y)) yaz("[lunvar] eski kurulum kaldırılamadı: " + gunluk_degeri(e) + "\n");
          };
        }
      }
    }
    guncelleme_gorevi(app, ortam, manual, stop);
  });
}
}  // namespace

void spawn_update_check(AppHandle& app) { gorevi_baslat(app, false); }

void guncelle_simdi(AppHandle& app) {
  ELLE_KUR().store(true);
  gorevi_baslat(app, true);
}

}  // namespace lunvar
