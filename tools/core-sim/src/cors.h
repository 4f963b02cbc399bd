// Which page origins may talk to the core from a browser, and the headers a preflight answer carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core_sim {

// Request headers the pages and the shell send; a preflight must allow all of them.
inline constexpr std::string_view kIzinliBasliklar =
    "Content-Type, X-MRV-Pair, X-MRV-Uyap, X-MRV-Yontem, X-MRV-Pin, X-MRV-Sifre-B64";
inline constexpr std::string_view kIzinliYontemler = "GET, POST, OPTIONS";

// True for the shell's own page origin, http(s) loopback origins (local pages, the demo portal), the
// portal's https origins, and any origin listed in `ekler` ("*" there admits every origin).
bool koken_izinli(std::string_view koken, const std::vector<std::string>& ekler);

}  // namespace core_sim
