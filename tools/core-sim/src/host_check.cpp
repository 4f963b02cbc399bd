/*
 * Splits a Host value at its last colon and compares the port as text, so "localhost:08791" fails
 * for port 8791, then looks the name up in a short list.
 */
#include "host_check.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace core_sim {
namespace {

constexpr std::string_view kAdresler[] = {"127.0.0.1", "localhost"};

bool harf_buyuklugu_gozetmeden_esit(std::string_view a, std::string_view b) {
  // Giving both end iterators makes a length difference a mismatch, so "localhost." is not
  // "localhost".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

bool host_bizim(std::string_view host, int port) {
  const auto iki_nokta = host.rfind(':');
  if (iki_nokta == std::string_view::npos || host.substr(iki_nokta + 1) != std::to_string(port)) return false;
  const std::string_view ad = host.substr(0, iki_nokta);
  return std::any_of(std::begin(kAdresler), std::end(kAdresler),
                     [ad](std::string_view adres) { return harf_buyuklugu_gozetmeden_esit(ad, adres); });
}

}  // namespace core_sim
