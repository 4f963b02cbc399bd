#pragma once
// The update task: when a check runs, one at a time; the mixed installation; installing at once or after
// the vault is locked (72 hours at most); the update event for the pages; stopping the cores before the
// installation and starting the core again when it fails. Every wait goes through the app's clock.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/launcher.h"
#include "runtime/result.h"
#include "update/updater.h"

namespace lunvar {
class AppHandle;

inline constexpr const char* kGuncellemeOlayi = "mrv-guncelleme";

// Process-wide flags: an update task is alive; the lawyer asked to install now.
std::atomic<bool>& GUNCELLEME_SURUYOR();
std::atomic<bool>& ELLE_KUR();

// What the task needs from the rest of the shell; tests replace any of it.
struct GuncellemeOrtami {
  // GET /health on the shell's own agent port (3-second time-out): the parsed answer, or an error.
  std::function<Result<nlohmann::json>()> saglik;
  // Prepares the facility with the task's comparator and before-exit hook.
  std::function<Result<std::unique_ptr<Guncelleyici>>(SurumKarsilastirici, CikisOncesi)> hazirla;
  // Stops every core of this shell.
  std::function<void()> cekirdekleri_durdur;
  // Launches the core after a failed installation.
  std::function<Result<std::shared_ptr<ChildHandle>>()> cekirdek_baslat;
  // Writes one log line (with its newline) straight to standard error.
  std::function<void(const std::string&)> yaz;
  // Why this build makes no update request at all (no feed configured), or nullopt.
  std::function<std::optional<std::string>()> kapali;
  // Optional: the core answered the task's first health probe (the start-up task's proof of the version).
  std::function<void()> cekirdek_yanitladi;
};

// The shell's own: core_health, the signed facility on the deployment settings, cekirdegi_durdur,
// spawn_core, standard error. The health probe's time-out runs on the app's clock like every other wait
// of the task, and `stop` (the task's) abandons a probe in flight.
GuncellemeOrtami guncelleme_ortami(AppHandle& app, std::stop_token stop = {});

// Runs one update task to its end.
void guncelleme_gorevi(AppHandle& app, const GuncellemeOrtami& ortam, bool manual, std::stop_token stop);

}  // namespace lunvar
