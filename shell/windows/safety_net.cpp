#include "windows/safety_net.h"

#include "config/app_config.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr Millis kSafetyNetDelay{6000};
}

void pencere_guvenlik_agi(AppHandle& app) {
  app.spawn_task([&app](std::stop_token stop) {
    if (!app.clock().sleep_for(kSafetyNetDelay, stop)) return;
    app.run_on_main([&app] {
      const std::string main(config::kMainWindowLabel);
      if (!app.window_exists(main)) return;
      auto visible = app.window_visible(main);
      // Shown without the focus; a failed question does nothing, and the net never hides the window.
      if (visible && !*visible) (void)app.show_window(main);
    });
  });
}

}  // namespace lunvar
