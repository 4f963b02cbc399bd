#pragma once
#include <string>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;
// The setup hook: brings the running shell to life in a fixed order. Only the tray can make it fail.
Status kurulum(AppHandle& app);
// The log's first line: the version and the system, and in a test build a warning that it is one.
std::string baslangic_satiri(const std::string& surum);
}  // namespace lunvar
