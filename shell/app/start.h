#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app_handle.h"

namespace lunvar {

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

// Process entry after main(): the instance lock, the application assembled on the backend the factory
// makes, and the event loop. Returns the process's exit status.
int kabuk_baslat(const std::vector<std::string>& args, const BackendFactory& make_backend);
// The same after the instance lock: for a process entry that took the lock itself before loading the
// desktop (it hands the lock over with kilidi_devral first).
int kabuk_baslat_kilitli(const std::vector<std::string>& args, const BackendFactory& make_backend);

}  // namespace lunvar
