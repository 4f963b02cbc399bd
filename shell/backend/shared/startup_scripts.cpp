/*
 * Lists the scripts a window starts with: the two bridge halves for app windows, the description's
 * own scripts for external ones.
 */
#include "backend/shared/startup_scripts.h"

#include "backend/shared/bridge_scripts.h"

namespace lunvar::backend {

std::vector<StartupScript> app_window_scripts() {
  return {
      StartupScript{std::string(relay_script()), kBridgeWorld, false, true},
      StartupScript{std::string(page_api_script()), "", false, true},
  };
}

std::vector<StartupScript> external_window_scripts(const WindowDesc& desc) {
  std::vector<StartupScript> scripts;
  // The last false leaves the script untied to app documents, unlike the bridge halves.
  if (!desc.world_script.empty()) scripts.push_back(StartupScript{desc.world_script, kExternalWorld, false, false});
  if (!desc.init_script.empty()) scripts.push_back(StartupScript{desc.init_script, "", true, false});
  return scripts;
}

}  // namespace lunvar::backend
