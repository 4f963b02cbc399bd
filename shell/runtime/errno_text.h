#pragma once
// The text of an errno value. std::strerror hands out one buffer shared by every thread, and the shell runs
// a dozen of them (watchdog, output readers, hasher, update task); the category's message is built afresh
// for each call.
#include <string>
#include <system_error>

namespace lunvar {

inline std::string errno_text(int e) { return std::generic_category().message(e); }

}  // namespace lunvar
