#pragma once
// Values from outside (a manifest's version and address, a server's or a transfer helper's error text) made
// safe for one `[lunvar]` log line: control characters escaped, long values cut, and addresses without the
// user information and query that may carry secrets.
#include <string>
#include <string_view>

namespace lunvar {

// At most this many bytes of a value reach the log.
inline constexpr size_t kGunlukDegeriEnFazla = 300;

// Escapes control characters (a newline becomes "\n", others "\xNN") and cuts the value, on a character
// boundary, with "…" at the end.
std::string gunluk_degeri(std::string_view value);

// An address as the log shows it: scheme, host, port and path only.
std::string gunluk_adresi(std::string_view url);

}  // namespace lunvar
