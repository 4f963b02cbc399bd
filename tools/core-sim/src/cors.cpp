#include "cors.h"

#include <algorithm>
#include <cctype>

namespace core_sim {
namespace {

constexpr std::string_view kUygulamaKokeni = "lunvar://localhost";
constexpr std::string_view kPortalAlani = "uyap.gov.tr";

bool rakamlar(std::string_view s) {
  return !s.empty() && s.size() <= 5 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

struct Koken {
  std::string_view sema;
  std::string_view ana_bilgisayar;
  bool gecerli = false;
};

// An origin is "scheme://host[:port]" with nothing after it; anything else is refused.
Koken coz(std::string_view koken) {
  Koken k;
  const auto ayrac = koken.find("://");
  if (ayrac == std::string_view::npos) return k;
  k.sema = koken.substr(0, ayrac);
  std::string_view kalan = koken.substr(ayrac + 3);
  if (kalan.empty() || kalan.find_first_of("/?#@") != std::string_view::npos) return k;
  if (kalan.front() == '[') {
    const auto kapanis = kalan.find(']');
    if (kapanis == std::string_view::npos) return k;
    k.ana_bilgisayar = kalan.substr(0, kapanis + 1);
    kalan.remove_prefix(kapanis + 1);
  } else {
    const auto iki_nokta = kalan.find(':');
    k.ana_bilgisayar = kalan.substr(0, iki_nokta);
    kalan.remove_prefix(iki_nokta == std::string_view::npos ? kalan.size() : iki_nokta);
  }
  if (!kalan.empty() && !(kalan.front() == ':' && rakamlar(kalan.substr(1)))) return k;
  k.gecerli = !k.ana_bilgisayar.empty();
  return k;
}

bool portal_alani(std::string_view ana_bilgisayar) {
  if (ana_bilgisayar == kPortalAlani) return true;
  return ana_bilgisayar.size() > kPortalAlani.size() + 1 && ana_bilgisayar.ends_with(kPortalAlani) &&
         ana_bilgisayar[ana_bilgisayar.size() - kPortalAlani.size() - 1] == '.';
}

}  // namespace

bool koken_izinli(std::string_view koken, const std::vector<std::string>& ekler) {
  for (const auto& ek : ekler) {
    if (ek == "*" || ek == koken) return true;
  }
  if (koken == kUygulamaKokeni) return true;
  const Koken k = coz(koken);
  if (!k.gecerli) return false;
  const bool web = k.sema == "http" || k.sema == "https";
  if (web &&
      (k.ana_bilgisayar == "127.0.0.1" || k.ana_bilgisayar == "localhost" || k.ana_bilgisayar == "[::1]")) {
    return true;
  }
  return k.sema == "https" && portal_alani(k.ana_bilgisayar);
}

}  // namespace core_sim
