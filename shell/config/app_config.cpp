/*
 * Assembles the main window's description and the two update addresses from build-time constants.
 */
#include "config/app_config.h"

#include "config/deployment.h"

namespace lunvar::config {

WindowDesc main_window() {
  WindowDesc w;
  w.label = std::string(kMainWindowLabel);
  w.title = std::string(kProductName);
  // Only the page is set here, not url, because check_window_desc refuses a description that holds
  // both.
  w.page = std::string(kMainWindowPage);
  w.width = kMainWindowWidth;
  w.height = kMainWindowHeight;
  w.resizable = false;
  w.visible = false;  // shown by `hazir` or by the safety net
  return w;
}

std::array<std::string, 2> update_endpoints() {
  // The joins add no separator; the manifest path brings its own leading slash.
  return {std::string(deployment::kUpdateHostPrimary) + std::string(kUpdateManifestPath),
          std::string(deployment::kUpdateHostSecondary) + std::string(kUpdateManifestPath)};
}

}  // namespace lunvar::config
