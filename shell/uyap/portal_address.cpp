/*
 * Decides whether an address may be opened by cutting it down step by step: scheme, authority,
 * user information, then host and port. The first failed check ends the decision. The pieces
 * handed from step to step are views into the caller's text, so nothing is copied.
 */
#include "uyap/portal_address.h"

#include <array>
#include <cctype>

namespace lunvar {

namespace {
constexpr std::array<std::string_view, 2> kSchemes = {"http", "https"};
constexpr std::string_view kSchemeEnd = "://";
// Characters that can never be part of a host name.
constexpr std::string_view kForbiddenInHost = "#%/:<>?@[\\]^|\"'`{}";
constexpr unsigned long kMaxPort = 65535;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool port_valid(std::string_view port) {
  // An empty port after the colon means the scheme's default, as browsers read it.
  if (port.size() > 5) return false;
  // With five digits at most the sum stays below 100000 and cannot overflow; 65536 is refused by
  // the comparison at the end.
  unsigned long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value <= kMaxPort;
}

bool host_valid(std::string_view host_port) {
  std::string_view port;
  bool has_port = false;
  std::string_view host;
  if (!host_port.empty() && host_port.front() == '[') {
    const size_t close = host_port.find(']');
    // A closing bracket at position 1 means "[]", a literal with nothing in it.
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : host_port.substr(1, close - 1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    const std::string_view rest = host_port.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      has_port = true;
      port = rest.substr(1);
    }
    return !has_port || port_valid(port);
  }
  // The first colon splits name from port, so a second one lands in the port and fails its digit
  // check.
  const size_t colon = host_port.find(':');
  host = host_port.substr(0, colon);
  if (colon != std::string_view::npos) {
    has_port = true;
    port = host_port.substr(colon + 1);
  }
  if (host.empty() || host.find_first_of(kForbiddenInHost) != std::string_view::npos) return false;
  return !has_port || port_valid(port);
}
}  // namespace

bool uyap_adresi_gecerli(std::string_view address) {
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  const size_t scheme_end = address.find(kSchemeEnd);
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, scheme_end);
  bool known = false;
  for (auto s : kSchemes) known = known || same_ignoring_case(scheme, s);
  if (!known) return false;
  const std::string_view after = address.substr(scheme_end + kSchemeEnd.size());
  // A backslash ends the authority too, because browsers read it like a slash in web addresses.
  std::string_view authority = after.substr(0, after.find_first_of("/?#\\"));
  // The last "@" counts: "a@b@host:443" leaves "host:443". This has to precede the host check,
  // which would take a colon in the user information for the port's.
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  return host_valid(authority);
}

}  // namespace lunvar
