/*
 * Decides from an address's parsed scheme and host whether the updater may fetch it.
 */
#include "update/address_policy.h"

#include <arpa/inet.h>
#include <string>

#include "update/url_parts.h"

namespace lunvar {

namespace {
bool loopback_host(std::string host) {
  // inet_pton rejects brackets, so "[::1]" becomes "::1" first.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}
}  // namespace

bool guncelleme_adresi_kabul(std::string_view url) {
  const auto parts = url_parcala(url);
  if (!parts || parts->host.empty()) return false;
  if (parts->scheme == "https") return true;
  return parts->scheme == "http" && loopback_host(parts->host);
}

}  // namespace lunvar
