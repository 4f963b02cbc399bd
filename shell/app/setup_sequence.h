#pragma once
#include "runtime/result.h"

namespace lunvar {
class AppHandle;
// The setup hook: brings the running shell to life in a fixed order. Only the tray can make it fail.
Status kurulum(AppHandle& app);
}  // namespace lunvar
