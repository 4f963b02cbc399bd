// Which page origins may talk to the core from a browser, what a page of another origin is shown, and the
// headers a preflight answer carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core_sim {

// The origin of the shell's own pages: the only web origin the core serves by default.
inline constexpr std::string_view kUygulamaKokeni = "lunvar://localhost";

// Request headers the pages and the shell send; a preflight must allow all of them.
inline constexpr std::string_view kIzinliBasliklar =
    "Content-Type, X-MRV-Pair, X-MRV-Uyap, X-MRV-Yontem, X-MRV-Pin, X-MRV-Sifre-B64";
inline constexpr std::string_view kIzinliYontemler = "GET, POST, OPTIONS";

// True for the shell's own page origin and for an origin listed in `ekler`, the ones a test or a demo passed
// explicitly ("*" there admits every origin). Compared as sent: browsers send origins in one canonical form.
bool koken_izinli(std::string_view koken, const std::vector<std::string>& ekler);

// The health answer `govde` as a request from another origin than the shell's pages may see it: without the
// pair token and without the UYAP window token. A body that is not a JSON object comes back unchanged.
std::string belirtecsiz_saglik(const std::string& govde);

}  // namespace core_sim
