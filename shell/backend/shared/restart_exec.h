#pragma once
// The restart's last step, the same on every desktop: the process replaces itself with its own program and
// the arguments it was started with. Descriptors of the old image (the instance lock included) are
// close-on-exec. Should the program not start (an update put an unstartable one in place), the restart
// fallback (runtime/restart_fallback.h) puts the previous one back first.
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace lunvar::backend {

// The arguments this process was started with, its program name first; empty when they cannot be read.
std::vector<std::string> own_arguments();

// Replaces the process with `exe` and `args` (`exe` alone when `args` is empty); returns only when that
// failed, after logging why.
void exec_again(const Result<std::filesystem::path>& exe, std::vector<std::string> args);

}  // namespace lunvar::backend
