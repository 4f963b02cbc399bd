/*
 * Reduces addresses to one comparable origin string and decides by comparison whether a page
 * belongs to the window's portal. izinli_kokenler builds the list and koken_izinli tests a page
 * against it. Both go through web_kokeni, so letter case in the host, user information or a
 * written default port makes no difference.
 */
#include "uyap/portal_origin.h"

#include <algorithm>

#include "config/deployment.h"

namespace lunvar::uyap {

namespace {
constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kAuthorityEnd = "/?#\\";
constexpr unsigned long kMaxPort = 65535;
constexpr size_t kMaxPortDigits = 5;

struct Scheme {
  std::string_view name;
  unsigned long default_port;
};
constexpr Scheme kSchemes[] = {{"http", 80}, {"https", 443}};

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The port's value; nullopt when it is not a decimal number up to 65535. Leading zeros count for nothing.
std::optional<unsigned long> port_value(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // The zeros are gone before the length is checked, so "0000443" is read as 443, while "0" keeps
  // its single digit.
  if (digits.empty() || digits.size() > kMaxPortDigits) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value > kMaxPort) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::string> web_kokeni(std::string_view address) {
  if (std::any_of(address.begin(), address.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })) {
    return std::nullopt;
  }
  const size_t scheme_end = address.find(kSchemeEnd);
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string scheme = lower(address.substr(0, scheme_end));
  const auto* known = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                   [&](const Scheme& s) { return s.name == scheme; });
  if (known == std::end(kSchemes)) return std::nullopt;
  const std::string_view after = address.substr(scheme_end + kSchemeEnd.size());
  std::string_view authority = after.substr(0, after.find_first_of(kAuthorityEnd));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // The port follows the last colon, unless that colon is inside a bracketed IPv6 address.
  const size_t close = authority.rfind(']');
  size_t colon = authority.rfind(':');
  // In "[::1]" the last colon (2) lies before the bracket (4), so there is no port; in
  // "[::1]:8443" it is at 5 and splits host from port.
  if (colon != std::string_view::npos && close != std::string_view::npos && colon < close) colon = std::string_view::npos;
  const std::string_view host = authority.substr(0, colon);
  // Brackets must come as a pair, so a host that has only the opening or only the closing one is
  // refused.
  if (host.empty() || (host.front() == '[') != (host.back() == ']') || host == "[]") return std::nullopt;
  std::string origin = scheme + "://" + lower(host);
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {  // "host:" is the default port, as browsers read it
      const auto port = port_value(digits);
      if (!port) return std::nullopt;
      // 443 is dropped for https but kept for http, where the default is 80.
      if (*port != known->default_port) origin += ":" + std::to_string(*port);
    }
  }
  return origin;
}

std::vector<std::string> izinli_kokenler(std::string_view requested_address) {
  std::vector<std::string> out;
  for (std::string_view address : {requested_address, deployment::kPortalAddress}) {
    auto origin = web_kokeni(address);
    if (origin && std::find(out.begin(), out.end(), *origin) == out.end()) out.push_back(std::move(*origin));
  }
  return out;
}

bool koken_izinli(std::string_view page_url, const std::vector<std::string>& allowed) {
  // Whole origins are compared, so another scheme, port or subdomain does not match. A page
  // without an origin is refused, and an empty list allows nothing.
  const auto origin = web_kokeni(page_url);
  return origin && std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
}

}  // namespace lunvar::uyap
