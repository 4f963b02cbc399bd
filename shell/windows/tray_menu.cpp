/*
 * Sets up the tray icon and carries out its menu items. The ids given to the items at set-up come
 * back through the callback and select the action, so both functions must use the same constants.
 */
#include "windows/tray_menu.h"

#include "config/app_config.h"
#include "config/embedded_assets.h"
#include "core/stop.h"
#include "runtime/app_handle.h"
#include "windows/show_main.h"

namespace lunvar {

namespace {
constexpr const char* kGoster = "goster";
constexpr const char* kGizle = "gizle";
constexpr const char* kCikis = "cikis";
constexpr const char* kTooltip = "Morvena Lunvar";
}  // namespace

void tepsi_menusu(AppHandle& app, const std::string& id) {
  if (id == kGizle) {
    (void)app.hide_window(std::string(config::kMainWindowLabel));
  } else if (id == kCikis) {
    // The stop runs to its end before the exit; the exit handler stops the cores once more.
    cekirdegi_durdur(app);
    app.request_exit(0);
  } else if (id == kGoster) {
    ana_pencereyi_goster(app);
  }
}

Status tepsi_kur(AppHandle& app) {
  const auto& icon = varsayilan_simge();
  // RGBA takes four bytes a pixel, so a side of 32 would need 32 * 32 * 4 = 4096 bytes; any other
  // size, empty included, stops the set-up before a tray is requested.
  if (icon.size() != static_cast<size_t>(kSimgeBoyutu) * kSimgeBoyutu * 4) {
    return err("varsayılan pencere simgesi yok");
  }
  TraySpec wanted;
  wanted.icon_rgba = icon;
  wanted.icon_width = wanted.icon_height = kSimgeBoyutu;
  wanted.tooltip = kTooltip;
  wanted.items = {{kGoster, "Durumu Göster"}, {kGizle, "Arka Planda Gizle"}, {kCikis, "Çıkış"}};
  // The callback holds `app` by reference, so `app` must outlive the tray.
  wanted.on_item = [&app](const std::string& id) { tepsi_menusu(app, id); };
  return app.create_tray(wanted);
}

}  // namespace lunvar
