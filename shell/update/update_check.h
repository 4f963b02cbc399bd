#pragma once
namespace lunvar {
class AppHandle;
// Starts the automatic update task at start-up (the last step of the setup sequence) and returns at once.
// Before checking, it removes what an earlier update left beside the installation: this start is the
// proof that the installed tree runs.
void spawn_update_check(AppHandle& app);
// The page asks to install an update now: sets the manual-install flag and starts a manual task.
void guncelle_simdi(AppHandle& app);
}  // namespace lunvar
