#pragma once
namespace lunvar {
class AppHandle;
// Starts the update check at start-up.
void spawn_update_check(AppHandle& app);
// The page asks to install an update now.
void guncelle_simdi(AppHandle& app);
}  // namespace lunvar
