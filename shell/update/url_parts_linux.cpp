/*
 * Splits an address with GLib's parser and copies scheme and host into owned strings before the
 * parsed object is released.
 */
#include "update/url_parts.h"

#include <glib.h>

namespace lunvar {

std::optional<UrlParts> url_parcala(std::string_view url) {
  GUri* u = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (u == nullptr) return std::nullopt;
  std::optional<UrlParts> out;
  const char* scheme = g_uri_get_scheme(u);
  const char* host = g_uri_get_host(u);
  // An address that parses but has no host gives nullopt.
  if (scheme != nullptr && host != nullptr) {
    char* lower = g_ascii_strdown(scheme, -1);
    out = UrlParts{lower, host};
    g_free(lower);
  }
  g_uri_unref(u);
  return out;
}

}  // namespace lunvar
