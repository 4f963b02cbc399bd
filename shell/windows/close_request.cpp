#include "windows/close_request.h"

#include "core/core_client.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr const char* kUyapLabel = "uyap";
constexpr const char* kCloseNoticePath = "/uyap/kapat";

// Tells the core that the UYAP window closed; no core, no answer or no JSON means nothing is sent.
void kapatma_bildirimi(AppHandle& app) {
  app.spawn_task([](std::stop_token) {
    auto health = core_health();
    if (!health) return;
    (void)core_bildir(kCloseNoticePath, pair_token_of(*health));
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
