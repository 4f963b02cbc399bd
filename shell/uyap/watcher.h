#pragma once
namespace lunvar {
class AppHandle;
// Starts the UYAP watcher task: every two seconds (the first wait before the first probe) it reads the core's
// health reply, brings the main window forward when asked, and opens, leaves or closes the UYAP window.
// Returns at once; the task runs until the application stops its tasks.
void spawn_uyap_watcher(AppHandle& app);
}  // namespace lunvar
