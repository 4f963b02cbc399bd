#include "core/watchdog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "app/instance_lock.h"
#include "core/agent_port.h"
#include "core/core_client.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "paths/gunluk.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr Millis kSoruAraligi{15000};
constexpr Millis kDenemeBasinaBekleme{10000};
constexpr uint32_t kSonDeneme = 5;

bool cekirdek_tutuluyor() {
  std::lock_guard lock(core_process().mu);
  return core_process().handle != nullptr;
}
}  // namespace

CekirdekNobetcisi::CekirdekNobetcisi(AppHandle& app, SaglikSorusu saglik)
    : app_(app),
      saglik_(saglik ? std::move(saglik)
                     : SaglikSorusu([&app](std::stop_token stop) { return core_health(&app.clock(), std::move(stop)); })) {}

void CekirdekNobetcisi::calis(std::stop_token stop) {
  while (app_.clock().sleep_for(kSoruAraligi, stop) && dongu(stop)) {
  }
}

bool CekirdekNobetcisi::dongu(std::stop_token stop) {
  if (saglik_(stop)) {  // any JSON body, whatever the status, is an answer
    sayac_ = 0;
    return true;
  }
  if (stop.stop_requested()) return false;  // the check was abandoned, not unanswered
  if (sayac_ == 0 && cekirdek_tutuluyor()) {
    sayac_ = 1;  // one silent cycle is forgiven while a core is believed to run
    return true;
  }
  if (sayac_ >= kSonDeneme) return true;
  // A launch still running (the first one may be copying resources) is left to finish; this cycle does
  // not count.
  std::unique_lock izin(baslatma_kilidi(), std::try_to_lock);
  if (!izin.owns_lock()) return true;
  const uint32_t deneme = ++sayac_;
  const uint16_t port = agent_port();
  if (!port_bos(port)) {
    (void)std::fprintf(stderr, "[lunvar] port %u dolu ama sağlık yanıtı yok — beklenıyor.\n", static_cast<unsigned>(port));
    return true;
  }
  gunluk("[lunvar] çekirdek yanıt vermiyor — yeniden başlatılıyor (deneme " + std::to_string(deneme) + ").");
  if (auto eski = cekirdegi_al()) (void)eski->kill();
  auto yeni = spawn_core_kilitli(app_, stop);
  izin.unlock();
  if (stop.stop_requested()) {
    if (yeni) (void)(*yeni)->kill();  // a shell on its way out keeps no core
    return false;
  }
  if (yeni) {
    cekirdegi_yerlestir(*yeni);
  } else {
    gunluk("[lunvar] nöbetçi çekirdeği başlatamadı: " + yeni.error());
  }
  return app_.clock().sleep_for(kDenemeBasinaBekleme * deneme, stop);
}

void cekirdek_nobetcisi(AppHandle& app) {
  app.spawn_task([&app](std::stop_token stop) { CekirdekNobetcisi(app).calis(stop); });
}

}  // namespace lunvar
