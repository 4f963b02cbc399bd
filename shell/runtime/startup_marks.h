#pragma once
// Named moments of the start-up (the monotonic clock in nanoseconds, the same clock as CLOCK_MONOTONIC), for
// the desktop benchmark's step table. Marks made before anyone listens are kept and handed over when a
// listener comes (a test build's hook); a build without one keeps the few marks of one start and nothing
// more. Safe from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lunvar {

using StartupMarkSink = std::function<void(const std::string& step, int64_t at_ns)>;

namespace startup_marks_detail {
// A start makes a few dozen marks; more are dropped rather than kept growing (a restart loop, a bug).
constexpr size_t kMostKept = 64;

struct Marks {
  std::mutex mu;
  std::vector<std::pair<std::string, int64_t>> kept;
  StartupMarkSink sink;
};

inline Marks& marks() {
  static Marks m;
  return m;
}

inline int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace startup_marks_detail

// Notes that the start-up reached `step` now.
inline void baslangic_izi(const std::string& step) {
  const int64_t at = startup_marks_detail::now_ns();
  auto& m = startup_marks_detail::marks();
  StartupMarkSink sink;
  {
    std::lock_guard lock(m.mu);
    if (!m.sink) {  // nobody listens (yet): keep it
      if (m.kept.size() < startup_marks_detail::kMostKept) m.kept.emplace_back(step, at);
      return;
    }
    sink = m.sink;
  }
  sink(step, at);
}

// Hands every kept mark to `sink`, then each new one as it is made; an empty sink keeps them again.
inline void baslangic_izlerini_dinle(const StartupMarkSink& sink) {
  auto& m = startup_marks_detail::marks();
  std::vector<std::pair<std::string, int64_t>> kept;
  {
    std::lock_guard lock(m.mu);
    kept.swap(m.kept);
    m.sink = sink;
  }
  if (!sink) return;
  for (const auto& [step, at] : kept) sink(step, at);
}

}  // namespace lunvar
