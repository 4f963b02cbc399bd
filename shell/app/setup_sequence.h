#pragma once
#include <string>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;
// The setup hook: brings the running shell to life in a fixed order (log, repair, safety net, watchdog, core,
// UYAP watcher, update task, then the tray once the main window's first frame is on the screen). Only the tray
// can make it fail. Where a frame is to come it waits for it, so it must not run on the thread that draws.
Status kurulum(AppHandle& app);
// The log's first line: the version and the system, and in a test build a warning that it is one.
std::string baslangic_satiri(const std::string& surum);
}  // namespace lunvar
