#pragma once
// The scheme and host of an absolute address, read by the platform's URL parser (GLib's beside libsoup,
// libcurl's on macOS), so that the updater judges an address exactly as its transport will reach it.
#include <optional>
#include <string>
#include <string_view>

namespace lunvar {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // an IPv6 literal with or without its brackets
};

// Empty when the text is not an absolute address with a scheme.
std::optional<UrlParts> url_parcala(std::string_view url);

}  // namespace lunvar
