/*
 * Fills the options from the environment first and then from the arguments, so a later source
 * overwrites an earlier one. The first bad value ends the reading with an error and no options,
 * which means a bad port variable fails even when a flag gives a good port. The three exit flags
 * are collected apart and joined after the loop, since they may come in any order.
 */
#include "options.h"

#include <charconv>
#include <csignal>
#include <utility>

namespace core_sim {
namespace {

// The whole text must be one decimal number in the range. from_chars stops at the first character
// that does not fit, so "80a" fails the end check; empty text, a leading "+" or space and an
// overflow fail too.
std::optional<int> sayi(const std::string& s, int en_az, int en_cok) {
  int deger = 0;
  const auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), deger);
  if (hata != std::errc() || son != s.data() + s.size() || deger < en_az || deger > en_cok) {
    return std::nullopt;
  }
  return deger;
}

std::optional<int> portal_portu(const std::string& s) {
  if (s == "yok" || s == "off") return kPortalYok;
  return sayi(s, 0, 65535);
}

SecenekSonucu hata(std::string metin) { return {std::nullopt, std::move(metin)}; }

}  // namespace

// Names match in upper case only: "SIGTERM" loses its prefix and is found as "TERM", while "term"
// is neither a name nor a number and gives 0.
int sinyal_coz(const std::string& ad) {
  static const std::pair<const char*, int> kAdlar[] = {
      {"KILL", SIGKILL}, {"TERM", SIGTERM}, {"SEGV", SIGSEGV}, {"ABRT", SIGABRT},
      {"INT", SIGINT},   {"HUP", SIGHUP},   {"QUIT", SIGQUIT}, {"USR1", SIGUSR1}};
  std::string kisa = ad.starts_with("SIG") ? ad.substr(3) : ad;
  for (const auto& [isim, no] : kAdlar) {
    if (kisa == isim) return no;
  }
  return sayi(ad, 1, 64).value_or(0);
}

std::string kullanim() {
  return "core-sim [--port N] [--portal-port N|0|yok] [--senaryo DOSYA] [--hang] [--ignore-term]\n"
         "         [--exit-after-ms N] [--exit-code N] [--exit-signal AD] [--blank-lines]\n"
         "ortam: MRV_AGENT_PORT, MRV_PROFIL, MRV_AGENT_DATA, MRV_VARLIK_DIR,\n"
         "       MRV_SIM_PORTAL_PORT, MRV_SIM_SENARYO\n";
}

SecenekSonucu secenekleri_oku(const std::vector<std::string>& argumanlar, const OrtamOku& ortam) {
  Secenekler s;
  s.env_port = ortam("MRV_AGENT_PORT");
  s.env_profil = ortam("MRV_PROFIL");
  s.env_veri = ortam("MRV_AGENT_DATA");
  s.env_varlik = ortam("MRV_VARLIK_DIR");
  // An empty variable leaves the default port in place, though `env_port` still keeps the raw
  // value.
  if (s.env_port && !s.env_port->empty()) {
    const auto p = sayi(*s.env_port, 0, 65535);
    if (!p) return hata("MRV_AGENT_PORT geçersiz: " + *s.env_port);
    s.port = *p;
  }
  if (const auto pp = ortam("MRV_SIM_PORTAL_PORT"); pp && !pp->empty()) {
    const auto p = portal_portu(*pp);
    if (!p) return hata("MRV_SIM_PORTAL_PORT geçersiz: " + *pp);
    s.portal_port = *p;
  }
  if (const auto sen = ortam("MRV_SIM_SENARYO")) s.senaryo = *sen;

  std::optional<int> cikis_ms, cikis_kodu, cikis_sinyali;
  for (std::size_t i = 0; i < argumanlar.size(); ++i) {
    const std::string& a = argumanlar[i];
    // Flags take "--flag value" and "--flag=value".
    std::string ad = a, deger;
    bool esitli = false;
    // The split is at the first "=", so "--senaryo=a=b" gives the value "a=b".
    if (const auto esit = a.find('='); a.starts_with("--") && esit != std::string::npos) {
      ad = a.substr(0, esit);
      deger = a.substr(esit + 1);
      esitli = true;
    }
    // Taking the value from the next argument moves `i` past it, so this may run only once per
    // flag. The next argument is taken whatever it looks like: "--port --hang" tries "--hang" as
    // the port and fails.
    auto degeri_al = [&]() -> std::optional<std::string> {
      if (esitli) return deger;
      if (i + 1 >= argumanlar.size()) return std::nullopt;
      return argumanlar[++i];
    };
    if (ad == "--hang") {
      s.askida = true;
    } else if (ad == "--ignore-term") {
      s.term_yoksay = true;
    } else if (ad == "--blank-lines") {
      s.bos_satirlar = true;
    } else if (ad == "--port" || ad == "--portal-port" || ad == "--senaryo" || ad == "--exit-after-ms" ||
               ad == "--exit-code" || ad == "--exit-signal") {
      const auto v = degeri_al();
      if (!v) return hata(ad + " bir değer ister");
      if (ad == "--port") {
        const auto p = sayi(*v, 0, 65535);
        if (!p) return hata("--port geçersiz: " + *v);
        s.port = *p;
      } else if (ad == "--portal-port") {
        const auto p = portal_portu(*v);
        if (!p) return hata("--portal-port geçersiz: " + *v);
        s.portal_port = *p;
      } else if (ad == "--senaryo") {
        s.senaryo = *v;
      } else if (ad == "--exit-after-ms") {
        cikis_ms = sayi(*v, 0, 24 * 3600 * 1000);
        if (!cikis_ms) return hata("--exit-after-ms geçersiz: " + *v);
      } else if (ad == "--exit-code") {
        cikis_kodu = sayi(*v, 0, 255);
        if (!cikis_kodu) return hata("--exit-code geçersiz: " + *v);
      } else {
        cikis_sinyali = sinyal_coz(*v);
        if (*cikis_sinyali == 0) return hata("--exit-signal geçersiz: " + *v);
      }
    } else {
      return hata("bilinmeyen argüman: " + a);
    }
  }
  if (cikis_kodu || cikis_sinyali) {
    if (!cikis_ms) return hata("--exit-code/--exit-signal için --exit-after-ms gerekir");
  }
  if (cikis_ms) {
    // "--exit-after-ms 500" alone gives status 1 after 500 ms. When both a code and a signal are
    // given, simdi_cik uses the signal.
    s.cikis = CikisIstegi{cikis_kodu.value_or(1), cikis_sinyali.value_or(0), *cikis_ms};
  }
  return {std::move(s), {}};
}

}  // namespace core_sim
