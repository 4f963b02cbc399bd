#pragma once
// The real desktop on Linux: GTK 3, WebKitGTK (4.1 API) and an Ayatana AppIndicator tray icon.
#include <memory>

#include "runtime/app_handle.h"

namespace lunvar::gtk {
// The desktop backend, or nullptr when no display can be opened.
std::unique_ptr<Backend> make_backend();
}  // namespace lunvar::gtk
