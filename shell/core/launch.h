#pragma once
#include <memory>
#include <mutex>
#include <stop_token>

#include "runtime/launcher.h"
#include "runtime/result.h"

namespace lunvar {
class AppHandle;

// Launches the core beside the shell's executable: orphan cleanup (when this shell holds the instance
// lock), resource copies, the core's environment, the process and its output reader. Blocks its caller
// (the cleanup alone may take about 11 seconds) and waits for any other launch to finish first. The
// caller stores the handle with cekirdegi_yerlestir; on an error text the caller logs it. A requested
// stop, or the shell's exit beginning (cikisi_baslat), abandons the launch with an error, so that a shell
// on its way out starts no core; a core started just before the exit began is ended when it is stored.
Result<std::shared_ptr<ChildHandle>> spawn_core(AppHandle& app, std::stop_token stop = {});

// One launch at a time. The watchdog holds this while it decides on and performs a relaunch, and skips
// the relaunch while another launch holds it.
std::mutex& baslatma_kilidi();
// The fence an update's install puts up: from its before-exit step until the restart no launch starts (the
// watchdog's included), so no core runs from a tree being replaced. Put up under baslatma_kilidi(), so a
// launch already under way finishes first (and is then stopped with the others). A failed install lifts it.
void cekirdek_baslatmayi_kapat();
void cekirdek_baslatmayi_ac();
bool cekirdek_baslatma_kapali();

// spawn_core for a caller that already holds baslatma_kilidi().
Result<std::shared_ptr<ChildHandle>> spawn_core_kilitli(AppHandle& app, std::stop_token stop = {});

}  // namespace lunvar
