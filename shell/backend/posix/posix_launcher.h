#pragma once
#include <memory>

#include "runtime/launcher.h"

namespace lunvar::posix {
// Starts executables packaged beside the shell with posix_spawn and pipes.
std::unique_ptr<Launcher> make_launcher();
}  // namespace lunvar::posix
