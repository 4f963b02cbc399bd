#pragma once
// Which addresses the UYAP window may open.
#include <string_view>

namespace lunvar {

// True for an absolute web address the window can load: scheme "http" or "https" (any letter case), then
// "://", a non-empty host (a name, an IPv4 address or a bracketed IPv6 address, optionally after user
// information and followed by ":" and a decimal port of at most 65535), then any path, query or fragment.
// Whitespace and control characters make an address invalid anywhere. The empty string is not an address.
bool uyap_adresi_gecerli(std::string_view address);

}  // namespace lunvar
