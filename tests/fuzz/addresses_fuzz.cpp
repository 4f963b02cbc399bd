// Addresses from the core and from pages: the opener's allow-list (`tarayicida_ac`), the UYAP window's
// address check and the update's address policy. The checks read the text themselves; the browser and the
// transports read it with their own URL parsers. So each accepted address is read again by two independent
// parsers (GLib's, which the Linux transports use, and libcurl's, which the macOS ones use), in the form its
// reader sees (as given for the transports, after a browser's clean-ups for the browser and the web view):
// they must reach a host the check allows. Seen the other way round, an address whose normalised form is
// refused stays refused.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/browser_commands.h"
#include "config/deployment.h"
#include "fuzz_check.h"
#include "update/address_policy.h"
#include "uyap/portal_address.h"

namespace {
struct Seen {
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets of an IPv6 literal removed
  bool has_user = false;
};

std::string lower(std::string s) {
  for (auto& c : s) c = g_ascii_tolower(c);
  return s;
}

std::string unbracketed(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

std::optional<Seen> by_glib(const std::string& url) {
  GUri* u = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (u == nullptr) return std::nullopt;
  std::optional<Seen> out;
  if (g_uri_get_scheme(u) != nullptr && g_uri_get_host(u) != nullptr) {
    out = Seen{lower(g_uri_get_scheme(u)), lower(unbracketed(g_uri_get_host(u))), g_uri_get_userinfo(u) != nullptr};
  }
  g_uri_unref(u);
  return out;
}

std::optional<Seen> by_curl(const std::string& url) {
  CURLU* u = curl_url();
  std::optional<Seen> out;
  char* scheme = nullptr;
  char* host = nullptr;
  char* user = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const bool has_user = curl_url_get(u, CURLUPART_USER, &user, 0) == CURLUE_OK;
    out = Seen{lower(scheme), lower(unbracketed(host)), has_user};
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(user);
  curl_url_cleanup(u);
  return out;
}

// What a browser reads: the address with tabs and line breaks removed anywhere, leading and trailing control
// characters and spaces trimmed, and backslashes read as slashes (all http(s) addresses are "special").
std::string as_browsers_read(const std::string& url) {
  std::string stripped;
  for (char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') stripped += c;
  }
  size_t begin = 0;
  size_t end = stripped.size();
  while (begin < end && static_cast<unsigned char>(stripped[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(stripped[end - 1]) <= 0x20) --end;
  std::string out = stripped.substr(begin, end - begin);
  for (auto& c : out) c = c == '\\' ? '/' : c;
  return out;
}

template <typename Allowed>
void every_reading_allowed(const std::string& form, const char* property, Allowed allowed) {
  for (const auto& seen : {by_glib(form), by_curl(form)}) {
    if (seen) fuzz::require(allowed(*seen), property);
  }
}

const std::string& service_host() {
  static const std::string host = by_glib(std::string(lunvar::deployment::kServiceOrigin))->host;
  return host;
}

// The loopback address may be spelt many ways in IPv6 ("::1", "0::1", "0:0:0:0:0:0:0:1"), and a parser
// keeps the spelling it was given: the address is compared, not the text.
bool loopback(const std::string& host) {
  in6_addr v6{};
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return host == "localhost" || host.starts_with("127.");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(fuzz::text_of(data, size));
  // Every address arrives inside JSON (a core answer, a page's command, the manifest), so it is valid UTF-8
  // without NUL characters.
  if (url.find('\0') != std::string::npos || g_utf8_validate(url.data(), static_cast<gssize>(url.size()), nullptr) == 0) {
    return 0;
  }

  if (lunvar::izinli_adres(url)) {
    // The default browser opens it.
    every_reading_allowed(as_browsers_read(url), "the opener reaches only the service or the loopback core", [](const Seen& s) {
      return !s.has_user && ((s.scheme == "https" && s.host == service_host()) ||
                             (s.scheme == "http" && s.host == "127.0.0.1"));
    });
  }
  if (lunvar::guncelleme_adresi_kabul(url)) {
    // The transports read it as it is.
    every_reading_allowed(url, "the updater fetches over https, or plain http on the loopback only",
                          [](const Seen& s) { return s.scheme == "https" || (s.scheme == "http" && loopback(s.host)); });
  }
  if (lunvar::uyap_adresi_gecerli(url)) {
    // The web view opens it.
    // Whether the host is one a browser can reach is the web view's business; the scheme is the check's.
    every_reading_allowed(as_browsers_read(url), "the UYAP window opens only web addresses",
                          [](const Seen& s) { return s.scheme == "http" || s.scheme == "https"; });
  }
  return 0;
}
