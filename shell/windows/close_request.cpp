#include "windows/close_request.h"

#include "core/core_client.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr const char* kUyapLabel = "uyap";
constexpr const char* kCloseNoticePath = "/uyap/kapat";

// Tells the core that the UYAP window closed; no core, no answer or no JSON means nothing is sent. Both
// calls give up after 3 seconds of the shell's clock.
void kapatma_bildirimi(AppHandle& app) {
  app.spawn_task([&app](std::stop_token) {
    auto health = core_health(&app.clock());
    if (!health) return;
    (void)core_bildir(kCloseNoticePath, pair_token_of(*health), std::nullopt, kCoreCallTimeout, &app.clock());
  });
}
}  // namespace

bool pencere_kapatma_istegi(AppHandle& app, const std::string& label) {
  if (label == kUyapLabel) {
    kapatma_bildirimi(app);
    return true;
  }
  (void)app.hide_window(label);
  return false;
}

}  // namespace lunvar
