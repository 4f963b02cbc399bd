#pragma once
namespace lunvar {
class AppHandle;
// Starts the watchdog task that relaunches a silent core.
void cekirdek_nobetcisi(AppHandle& app);
}  // namespace lunvar
