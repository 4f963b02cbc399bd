#include "core/orphan_cleanup.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "core/process_tools.h"
#include "paths/gunluk.h"
#include "runtime/clock.h"

namespace lunvar {

namespace {
constexpr Millis kBindAraligi{200};
constexpr int kTermDenemesi = 40;  // about 8 seconds for the cores to go on TERM
constexpr int kKillDenemesi = 15;  // about 3 seconds more after KILL

std::string liste_metni(const std::vector<uint32_t>& ids) {
  std::string s = "[";
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + std::to_string(ids[i]);
  return s + "]";
}

// Tries to bind up to `kez` times, sleeping between failures. True once the port is free.
bool bosalmasini_bekle(Clock& clock, uint16_t port, int kez, std::stop_token stop, bool& durdu) {
  for (int i = 0; i < kez; ++i) {
    if (port_bos(port)) return true;
    if (!clock.sleep_for(kBindAraligi, stop)) {
      durdu = true;
      return false;
    }
  }
  return false;
}
}  // namespace

void yetim_cekirdegi_temizle(Clock& clock, uint16_t port, std::stop_token stop) {
  const uint32_t kendi = static_cast<uint32_t>(::getpid());
  const std::string p = std::to_string(port);
  std::vector<uint32_t> oldurulecek;
  for (uint32_t pid : port_dinleyenleri(port)) {
    if (pid == kendi) continue;
    const std::string comm = program_yolu(pid);
    if (!cekirdek_mi(comm)) {
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): one log line per foreign listener
      gunluk("[lunvar] port " + p + " BAŞKA bir programda (pid " + std::to_string(pid) + ", " + comm +
             ") — dokunulmadı.");
      continue;
    }
    oldurulecek.push_back(pid);
    // A core started by a core (a helper of the old one) goes with it; never init, never this shell.
    auto ebeveyn = pid_coz(ps_alani(pid, "ppid"));
    if (ebeveyn && *ebeveyn >= 2 && *ebeveyn != kendi && cekirdek_mi(program_yolu(*ebeveyn))) {
      oldurulecek.push_back(*ebeveyn);
    }
  }
  if (oldurulecek.empty()) return;

  gunluk("[lunvar] YETİM ÇEKİRDEK: port " + p + " eski bir çekirdekte (pid " + liste_metni(oldurulecek) +
         ") — kapatılıyor.");
  for (uint32_t pid : oldurulecek) sinyal_gonder(pid, "-TERM");
  bool durdu = false;
  if (bosalmasini_bekle(clock, port, kTermDenemesi, stop, durdu)) {
    gunluk("[lunvar] yetim çekirdek kapandı, port " + p + " boş.");
    return;
  }
  if (durdu) return;
  for (uint32_t pid : oldurulecek) sinyal_gonder(pid, "-KILL");
  (void)bosalmasini_bekle(clock, port, kKillDenemesi, stop, durdu);
  if (durdu) return;
  const bool bos = port_bos(port);
  gunluk("[lunvar] yetim çekirdek ZORLA kapatıldı (port " + p + " boş: " + (bos ? "true" : "false") + ").");
}

}  // namespace lunvar
