#pragma once
#include <memory>

#include "runtime/launcher.h"

namespace lunvar {
class AppHandle;
// Starts the task that copies one core's error output into the shell log and notices its end: the line
// "ÇEKİRDEK DURDU" (or, for a core the shell stopped itself, "Çekirdek durduruldu"), CoreProcess emptied (only when it still holds this core) and the event `mrv-cekirdek`.
// When the shell's runtime shuts down the task ends its core and stops waiting for it.
void cekirdek_okuyucusu(AppHandle& app, const std::shared_ptr<ChildHandle>& handle,
                        const std::shared_ptr<ProcessEvents>& events);
}  // namespace lunvar
