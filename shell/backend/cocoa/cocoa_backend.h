#pragma once
// The real desktop on macOS: AppKit, WebKit (WKWebView) and a status item in the menu bar.
#include <memory>

#include "runtime/app_handle.h"

namespace lunvar::cocoa {
// The desktop backend; nullptr when the application object cannot be made.
std::unique_ptr<Backend> make_backend();
}  // namespace lunvar::cocoa
