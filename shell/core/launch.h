#pragma once
#include <memory>

#include "runtime/launcher.h"
#include "runtime/result.h"

namespace lunvar {
class AppHandle;
// Launches the core beside the shell's executable; the handle of the started process, or an error text.
Result<std::shared_ptr<ChildHandle>> spawn_core(AppHandle& app);
}  // namespace lunvar
