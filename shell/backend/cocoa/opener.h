#pragma once
// The system's facilities the seam asks for: the default browser and the login item's state.
#include <string>

#include "runtime/result.h"

namespace lunvar::cocoa {
// Opens `url` in the default browser (main thread); fails for an address the system cannot parse or open.
Status open_in_browser(const std::string& url);
// Whether the system starts the application at login (main thread). The shell never registers nor removes it.
bool login_item_on();
}  // namespace lunvar::cocoa
