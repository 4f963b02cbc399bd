#pragma once
// A virtual clock that counts how often it is read. Code that waits by looking at the time again and again
// (the HTTP transports) decides at each look whether to give up, so a test that waits for a few more looks
// after moving the time knows that the code has seen the new time and what it made of it.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "runtime/clock.h"

namespace lunvar::testing {

class ReadCountingClock final : public Clock {
 public:
  Millis now() override {
    ++reads_;
    return inner_.now();
  }
  int64_t unix_millis() override { return inner_.unix_millis(); }
  bool sleep_for(Millis d, std::stop_token stop = {}) override { return inner_.sleep_for(d, stop); }
  void advance(Millis d) { inner_.advance(d); }

  // Waits until the time has been read three more times (one read may have begun before the caller moved the
  // time, the next sees the new time, and a third comes only from code that kept waiting), or until `over`
  // holds. The real limit only keeps a broken test from hanging. Returns whether the reads came.
  bool wait_for_later_reads(const std::function<bool()>& over,
                            std::chrono::milliseconds real_limit = std::chrono::seconds(20)) {
    const long target = reads_ + 3;
    const auto limit = std::chrono::steady_clock::now() + real_limit;
    while (reads_ < target && !over()) {
      if (std::chrono::steady_clock::now() >= limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return reads_ >= target;
  }

 private:
  VirtualClock inner_;
  std::atomic<long> reads_{0};
};

}  // namespace lunvar::testing
