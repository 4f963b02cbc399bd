#pragma once
// A restart replaces the process with its program again. When that program cannot be started (an update
// put an unstartable one in place), a subsystem may have left a way back: the fallback puts the previous
// program back, and the restart tries once more, so the lawyer is never left without a running shell.
#include <functional>
#include <string>
#include <vector>

namespace lunvar {

// Returns true when it put something back that is worth another start; it runs at most once per restart.
using RestartFallback = std::function<bool(const std::string& error)>;

void set_restart_fallback(RestartFallback fallback);
void clear_restart_fallback();

// Replaces the process once; returns only when that failed, with the error's text.
using ExecOnce = std::function<std::string()>;

// Runs `exec_once`; when it fails and a fallback is set and answers true, runs it again. Returns only when
// no attempt replaced the process: the error of every attempt, in order.
std::vector<std::string> exec_with_fallback(const ExecOnce& exec_once);

}  // namespace lunvar
