/*
 * Builds the printable form of a value byte by byte, so that the length limit counts escaped bytes
 * and never splits an escape. Addresses are first stripped of their sensitive parts and then take
 * the same path.
 */
#include "update/log_value.h"

#include <cstdio>

namespace lunvar {

namespace {
// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string gunluk_degeri(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    std::string piece;
    if (c == '\n') piece = "\\n";
    else if (c == '\r') piece = "\\r";
    else if (c == '\t') piece = "\\t";
    else if (c < 0x20 || c == 0x7F) {
      char hex[5];
      (void)std::snprintf(hex, sizeof hex, "\\x%02X", c);
      piece = hex;
    } else {
      piece.assign(1, static_cast<char>(c));
    }
    // The last character goes even if it was whole: for "é" (C3 A9), A9 is removed here and C3
    // below. The ellipsis comes on top of the limit.
    if (out.size() + piece.size() > kGunlukDegeriEnFazla) {
      while (!out.empty() && continuation(static_cast<unsigned char>(out.back()))) out.pop_back();
      if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
      return out + "…";
    }
    out += piece;
  }
  return out;
}

std::string gunluk_adresi(std::string_view url) {
  std::string_view rest = url;
  std::string scheme;
  if (const size_t sep = rest.find("://"); sep != std::string_view::npos) {
    scheme = std::string(rest.substr(0, sep + 3));
    rest.remove_prefix(sep + 3);
  }
  // The authority ends at the first '/', '?' or '#'; user information is what precedes its last '@'.
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (const size_t q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
  return gunluk_degeri(scheme + std::string(authority) + std::string(path));
}

}  // namespace lunvar
