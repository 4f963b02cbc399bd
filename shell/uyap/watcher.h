#pragma once
namespace lunvar {
class AppHandle;
// Starts the UYAP watcher task.
void spawn_uyap_watcher(AppHandle& app);
}  // namespace lunvar
