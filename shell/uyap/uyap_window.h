#pragma once
// The shell's UYAP portal window.
#include <optional>
#include <string>

#include "runtime/window.h"

namespace lunvar {

class Clock;

inline constexpr const char* kUyapPencereEtiketi = "uyap";

// The window for a request: `url` when the core named one (used unchanged), else the default portal address.
// The token stays in the shell: it is bound to the window's message handler, which makes the reader's calls
// to the core (timed on `saat`, the steady clock when null) for documents of the portal origins only. The
// window blocks the core's port to everything in it and starts without service workers. Nullopt when there
// is nothing to open: an empty token, or an address that is not a valid web address (the empty string
// included).
std::optional<WindowDesc> uyap_penceresi(const std::string& token, const std::optional<std::string>& url,
                                         Clock* saat = nullptr);

}  // namespace lunvar
