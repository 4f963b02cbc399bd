/*
 * Brings up the main window for callers such as the tray menu, provided that it exists.
 */
#include "windows/show_main.h"

#include "config/app_config.h"
#include "runtime/app_handle.h"

namespace lunvar {

void ana_pencereyi_goster(AppHandle& app) {
  const std::string main(config::kMainWindowLabel);
  if (!app.window_exists(main)) return;
  (void)app.show_window(main);
  (void)app.focus_window(main);
}

}  // namespace lunvar
