// core-sim: a stand-in for the core executable. Speaks the core's loopback HTTP interface, serves a small
// demo portal, and can be scripted (control endpoints, scenario file, flags) to change its answers, hang,
// exit or crash, so the shell and the pages can be exercised against a real process.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "control.h"
#include "options.h"
#include "portal.h"
#include "process.h"
#include "routes.h"
#include "state.h"

namespace {

// The version in /health: the build's, or another one for a test build's copy of the next version.
#ifdef CORE_SIM_SURUM_YERINE
const std::string kRaporSurumu = CORE_SIM_SURUM_YERINE;
#else
const std::string kRaporSurumu = CORE_SIM_SURUM;
#endif

constexpr const char* kAdres = "127.0.0.1";
constexpr int kKullanimHatasi = 2;

std::string goster(const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : "(yok)"; }

// Binds `port` (0: any free one); returns the port bound, or -1.
int bagla(httplib::Server& sunucu, int port) {
  core_sim::soket_secenekleri_kur(sunucu);
  if (port == 0) return sunucu.bind_to_any_port(kAdres);
  return sunucu.bind_to_port(kAdres, port) ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace core_sim;
  // Writes to a client that went away must not end the process.
  (void)std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> argumanlar(argv + 1, argv + argc);
  if (argumanlar.size() == 1 && (argumanlar[0] == "--help" || argumanlar[0] == "-h")) {
    (void)std::fputs(kullanim().c_str(), stdout);
    return 0;
  }
  const SecenekSonucu sonuc = secenekleri_oku(argumanlar, [](const char* ad) -> std::optional<std::string> {
    const char* deger = std::getenv(ad);  // NOLINT(concurrency-mt-unsafe): nothing in this program changes its environment
    return deger != nullptr ? std::optional<std::string>(deger) : std::nullopt;
  });
  if (!sonuc.secenekler) {
    satir_yaz("core-sim: " + sonuc.hata);
    (void)std::fputs(kullanim().c_str(), stderr);
    return kKullanimHatasi;
  }
  const Secenekler& s = *sonuc.secenekler;

  // The shell drops the core's standard output; this line lets its tests prove that.
  (void)std::printf("core-sim: standart çıktı satırı (günlüğe girmemeli)\n");
  (void)std::fflush(stdout);

  httplib::Server cekirdek;
  const int port = bagla(cekirdek, s.port);
  if (port < 0) {
    satir_yaz("core-sim: " + std::string(kAdres) + ":" + std::to_string(s.port) +
              " dinlenemiyor (port dolu olabilir)");
    return kKullanimHatasi;
  }
  httplib::Server portal;
  int portal_port = 0;
  std::string portal_notu = "core-sim: demo portal kapalı";
  if (s.portal_port != kPortalYok) {
    portal_port = bagla(portal, s.portal_port);
    if (portal_port < 0) {
      // Several stand-ins may run side by side (tests); only the first gets the default portal port.
      portal_notu = "core-sim: demo portal portu " + std::to_string(s.portal_port) +
                    " kullanılamıyor, portalsız sürüyor";
      portal_port = 0;
    } else {
      portal_notu = "core-sim: demo portal http://127.0.0.1:" + std::to_string(portal_port) + "/";
    }
  }

  SimDurumu durum(Baslangic{port, portal_port, kRaporSurumu, s.env_profil, s.env_veri, s.env_varlik});
  yollari_kur(cekirdek, durum);
  if (portal_port > 0) portal_kur(portal);

  satir_yaz("core-sim: başlıyor (pid " + std::to_string(::getpid()) + ", sürüm " + kRaporSurumu + ")");
  if (s.bos_satirlar) satir_yaz("");
  satir_yaz("core-sim: MRV_AGENT_PORT=" + goster(s.env_port) + " MRV_PROFIL=" + goster(s.env_profil) +
            " MRV_AGENT_DATA=" + goster(s.env_veri) + " MRV_VARLIK_DIR=" + goster(s.env_varlik));
  if (s.bos_satirlar) {
    satir_yaz("   ");
    satir_yaz("\t");
  }
  satir_yaz("core-sim: dinliyor http://127.0.0.1:" + std::to_string(port));
  satir_yaz(portal_notu);

  if (!s.senaryo.empty()) {
    const std::string hata = senaryo_dosyasi_uygula(durum, s.senaryo);
    if (!hata.empty()) {
      satir_yaz("core-sim: " + hata);
      return kKullanimHatasi;
    }
    satir_yaz("core-sim: senaryo yüklendi: " + s.senaryo);
  }
  if (s.term_yoksay) senaryo_uygula(durum, {{"term_yoksay", true}}, CikisAni::hemen);
  if (s.askida) senaryo_uygula(durum, {{"askida", true}}, CikisAni::hemen);
  if (s.cikis) cikisi_zamanla(*s.cikis);

  std::thread portal_is;
  if (portal_port > 0) portal_is = std::thread([&portal] { portal.listen_after_bind(); });
  const bool dinledi = cekirdek.listen_after_bind();
  satir_yaz(dinledi ? "core-sim: durdu" : "core-sim: dinleme başarısız");
  portal.stop();
  if (portal_is.joinable()) portal_is.join();
  return dinledi ? 0 : 1;
}
