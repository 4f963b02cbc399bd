/*
 * Keeps one process-wide fallback behind a mutex; when the first exec attempt returns, that
 * fallback decides whether a second follows.
 */
#include "runtime/restart_fallback.h"

#include <mutex>
#include <utility>

namespace lunvar {

namespace {
std::mutex& mu() {
  static std::mutex m;
  return m;
}
RestartFallback& slot() {
  static RestartFallback f;
  return f;
}
}  // namespace

void set_restart_fallback(RestartFallback fallback) {
  std::lock_guard lock(mu());
  slot() = std::move(fallback);
}

void clear_restart_fallback() { set_restart_fallback({}); }

std::vector<std::string> exec_with_fallback(const ExecOnce& exec_once) {
  std::vector<std::string> errors;
  errors.push_back(exec_once());
  RestartFallback fallback;
  {
    std::lock_guard lock(mu());
    // Moving it out empties the slot, so it cannot run twice, and calling it unlocked lets it set
    // another without deadlock.
    fallback = std::exchange(slot(), RestartFallback{});
  }
  if (fallback && fallback(errors.back())) errors.push_back(exec_once());
  return errors;
}

}  // namespace lunvar
