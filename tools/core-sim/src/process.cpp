/*
 * Writes whole log lines and ends the process, at once, after a delay, or once the current
 * response is written. Each way ends in simdi_cik.
 */
#include "process.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace core_sim {
namespace {

// Held for a whole line, so lines from different threads do not mix.
std::mutex g_yazma;
std::atomic<bool> g_term_yoksay{false};
thread_local std::optional<CikisIstegi> t_bekleyen_cikis;

// If the response never gets written (the client left), the exit still happens after this long.
constexpr auto kYanitBeklemeSiniri = std::chrono::seconds(2);

}  // namespace

void satir_yaz(const std::string& satir) {
  std::lock_guard kilit(g_yazma);
  (void)std::fwrite(satir.data(), 1, satir.size(), stderr);
  (void)std::fputc('\n', stderr);
  (void)std::fflush(stderr);
}

// The signal's default action is restored before raising, or an ignored SIGTERM would have no
// effect. _exit does not flush stdio, hence the explicit flushes.
void simdi_cik(const CikisIstegi& istek) {
  if (istek.sinyal != 0) {
    satir_yaz("core-sim: sinyal " + std::to_string(istek.sinyal) + " ile sonlanıyor");
    (void)std::fflush(stdout);
    (void)std::signal(istek.sinyal, SIG_DFL);
    (void)std::raise(istek.sinyal);
    // A signal whose default action does not end the process lands here.
    _exit(128 + istek.sinyal);
  }
  satir_yaz("core-sim: çıkış kodu " + std::to_string(istek.kod));
  (void)std::fflush(stdout);
  _exit(istek.kod);
}

void cikisi_zamanla(const CikisIstegi& istek) {
  std::thread([istek] {
    std::this_thread::sleep_for(std::chrono::milliseconds(istek.sonra_ms));
    simdi_cik(istek);
  }).detach();
}

// The pending exit is thread-local, so yanit_yazildi must run on the thread that called this. The
// 2000 ms fallback runs on its own thread.
void yanittan_sonra_cik(const CikisIstegi& istek) {
  t_bekleyen_cikis = istek;
  CikisIstegi yedek = istek;
  yedek.sonra_ms = static_cast<int>(std::chrono::milliseconds(kYanitBeklemeSiniri).count());
  cikisi_zamanla(yedek);
}

void yanit_yazildi() {
  if (t_bekleyen_cikis) simdi_cik(*t_bekleyen_cikis);
}

void term_yoksay(bool acik) {
  g_term_yoksay = acik;
  (void)std::signal(SIGTERM, acik ? SIG_IGN : SIG_DFL);
}

bool term_yoksayiliyor() { return g_term_yoksay; }

}  // namespace core_sim
