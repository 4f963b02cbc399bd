#pragma once
// A run-time window's first load, after what must be in force before it: its content rules compiled and
// added, the service-worker registrations of its data manager removed.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "runtime/window.h"

namespace lunvar::gtk {

class GtkApp;
struct WebWindow;

// Loads `desc`'s first address in `w` once its content rules (compiled into `rules_folder`) are in force in
// `content` and, when asked, its data manager holds no service-worker registration. Both steps run on the
// main loop; a step that fails is logged and the window loads nothing. A window closed meanwhile loads
// nothing either.
void load_when_ready(GtkApp& app, WebWindow& w, WebKitUserContentManager* content, const WindowDesc& desc,
                     const std::filesystem::path& rules_folder, std::string address);

}  // namespace lunvar::gtk
