// Command-line flags and environment of the stand-in core. Flags win over the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core_sim {

inline constexpr int kVarsayilanPort = 8791;
inline constexpr int kVarsayilanPortalPort = 8780;
inline constexpr int kPortalYok = -1;  // no demo portal at all

// When and how the process ends by itself.
struct CikisIstegi {
  int kod = 1;     // exit status, used when `sinyal` is 0
  int sinyal = 0;  // a signal to raise against itself instead of exiting
  int sonra_ms = 0;
};

struct Secenekler {
  int port = kVarsayilanPort;               // 0: any free port
  int portal_port = kVarsayilanPortalPort;  // 0: any free port; kPortalYok: none
  std::string senaryo;                      // scenario file, empty for none
  bool askida = false;
  bool term_yoksay = false;
  std::optional<CikisIstegi> cikis;
  bool bos_satirlar = false;
  // The core's environment as the shell sets it; nullopt when the variable is unset.
  std::optional<std::string> env_port, env_profil, env_veri, env_varlik;
};

struct SecenekSonucu {
  std::optional<Secenekler> secenekler;
  std::string hata;  // set when `secenekler` is empty
};

using OrtamOku = std::function<std::optional<std::string>(const char*)>;

SecenekSonucu secenekleri_oku(const std::vector<std::string>& argumanlar, const OrtamOku& ortam);

// "KILL", "SIGKILL" or "9" → 9; 0 for anything unknown.
int sinyal_coz(const std::string& ad);

std::string kullanim();

}  // namespace core_sim
