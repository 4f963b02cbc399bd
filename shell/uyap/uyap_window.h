#pragma once
// The shell's UYAP portal window.
#include <optional>
#include <string>

#include "runtime/window.h"

namespace lunvar {

inline constexpr const char* kUyapPencereEtiketi = "uyap";

// The window for a request: `url` when the core named one (used unchanged), else the default portal address;
// the token goes into the start-up script. Nullopt when there is nothing to open: an empty token, or an
// address that is not a valid web address (the empty string included).
std::optional<WindowDesc> uyap_penceresi(const std::string& token, const std::optional<std::string>& url);

}  // namespace lunvar
