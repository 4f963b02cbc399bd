#pragma once
// Web origins of the UYAP window: which documents the reader may act in and the shell answers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvar::uyap {

// The origin of an http or https address as a browser serialises it: "scheme://host[:port]", scheme and host
// in lower case, user information dropped, the scheme's default port (80, 443) left out and a port written
// without leading zeros. Nullopt for anything else (another scheme, no host, a port that is no number or
// above 65535, whitespace or control characters).
std::optional<std::string> web_kokeni(std::string_view address);

// The portal origins the window's reader may act in: the origin of the address the window was asked to open,
// then that of the deployment's portal address, each once, in that order; an address without an origin adds
// nothing.
std::vector<std::string> izinli_kokenler(std::string_view requested_address);

// Whether `page_url` has one of `allowed` (normalised origins) as its origin.
bool koken_izinli(std::string_view page_url, const std::vector<std::string>& allowed);

}  // namespace lunvar::uyap
