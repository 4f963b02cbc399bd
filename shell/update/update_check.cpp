#include "update/update_check.h"

#include "runtime/app_handle.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/update_task.h"

namespace lunvar {

namespace {
void gorevi_baslat(AppHandle& app, bool manual) {
  app.spawn_task([&app, manual](std::stop_token stop) {
    if (!manual) {
      if (auto exe = app.own_executable(); exe) {
        if (auto yer = kurulum_yeri(*exe); yer) eski_kurulumlari_temizle(*yer);
      }
    }
    const GuncellemeOrtami ortam = guncelleme_ortami(app, stop);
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
