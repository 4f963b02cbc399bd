#pragma once
// Every wait in the shell goes through a Clock, so that tests can run a 72-hour rule in milliseconds.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>

namespace lunvar {

using Millis = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time since an arbitrary start.
  virtual Millis now() = 0;
  // Wall-clock time in milliseconds since 1970-01-01 UTC; 0 when the clock reads earlier.
  virtual int64_t unix_millis() = 0;
  // Blocks for `d`, or until `stop` is requested. Returns false when it ended because of the stop.
  virtual bool sleep_for(Millis d, std::stop_token stop = {}) = 0;
};

// The production clock: the steady clock for waits, the system clock for time stamps.
class SteadyClock final : public Clock {
 public:
  Millis now() override;
  int64_t unix_millis() override;
  bool sleep_for(Millis d, std::stop_token stop = {}) override;
};

// A clock whose time moves only when a test advances it. Sleepers block until the virtual time reaches
// their deadline; a test can wait until a given number of threads are asleep, which makes thread
// interleavings deterministic without real waits.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int64_t unix_start_millis = 1'765'000'000'000);
  Millis now() override;
  int64_t unix_millis() override;
  bool sleep_for(Millis d, std::stop_token stop = {}) override;

  // Moves time forward, waking every sleeper whose deadline has come.
  void advance(Millis d);
  // Number of threads blocked in sleep_for right now.
  int sleepers();
  // Blocks (in real time, bounded by `real_limit`) until at least `n` threads sleep. Returns whether they do.
  bool wait_for_sleepers(int n, std::chrono::milliseconds real_limit = std::chrono::seconds(20));
  // Advances in steps, each time first waiting for `n` sleepers, until `total` has passed.
  void advance_with(int n, Millis total, Millis step);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  Millis now_{0};
  int64_t unix_start_;
  // Sleepers still waiting, by ticket. advance() removes the ones whose deadline has come, so the count is
  // exact the moment advance() returns, before the woken threads have run.
  std::map<uint64_t, Millis> waiting_;
  uint64_t next_ticket_ = 0;
};

}  // namespace lunvar
