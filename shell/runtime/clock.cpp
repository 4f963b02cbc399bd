/*
 * Provides real time for production and hand-driven time for tests. In the virtual clock one mutex
 * guards the time and the table of sleepers, and one condition variable serves both the sleepers
 * and the tests waiting for them to arrive.
 */
#include "runtime/clock.h"

#include <algorithm>

namespace lunvar {

Millis SteadyClock::now() {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

int64_t SteadyClock::unix_millis() {
  auto ms = std::chrono::duration_cast<Millis>(std::chrono::system_clock::now().time_since_epoch()).count();
  return ms < 0 ? 0 : ms;
}

bool SteadyClock::sleep_for(Millis d, std::stop_token stop) {
  std::mutex mu;
  std::condition_variable_any cv;
  std::unique_lock lock(mu);
  // The predicate is constantly false, so a spurious wake-up cannot shorten the wait. The second
  // check catches a stop that arrives just as the time runs out.
  return !cv.wait_for(lock, stop, d, [] { return false; }) && !stop.stop_requested();
}

VirtualClock::VirtualClock(int64_t unix_start_millis) : unix_start_(unix_start_millis) {}

Millis VirtualClock::now() {
  std::lock_guard lock(mu_);
  return now_;
}

int64_t VirtualClock::unix_millis() {
  std::lock_guard lock(mu_);
  return unix_start_ + now_.count();
}

bool VirtualClock::sleep_for(Millis d, std::stop_token stop) {
  // The callback locks mu_, so it is registered before this thread takes the lock (it runs at once when
  // the stop was already requested).
  std::stop_callback on_stop(stop, [this] {
    std::lock_guard l(mu_);
    cv_.notify_all();
  });
  std::unique_lock lock(mu_);
  const uint64_t ticket = next_ticket_++;
  // A zero or negative wait never enters the table, so it is not counted as a sleeper.
  if (d <= Millis{0}) return !stop.stop_requested();
  waiting_.emplace(ticket, now_ + d);
  cv_.notify_all();
  // The sleeper watches for its ticket to vanish, not the time: at 500 with d = 200 it stores 700,
  // and the advance reaching 700 erases it.
  cv_.wait(lock, [&] { return !waiting_.contains(ticket) || stop.stop_requested(); });
  waiting_.erase(ticket);
  cv_.notify_all();
  return !stop.stop_requested();
}

void VirtualClock::advance(Millis d) {
  std::lock_guard lock(mu_);
  now_ += d;
  std::erase_if(waiting_, [&](const auto& entry) { return entry.second <= now_; });
  cv_.notify_all();
}

int VirtualClock::sleepers() {
  std::lock_guard lock(mu_);
  return static_cast<int>(waiting_.size());
}

bool VirtualClock::wait_for_sleepers(int n, std::chrono::milliseconds real_limit) {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, real_limit, [&] { return static_cast<int>(waiting_.size()) >= n; });
}

// `step` must be positive or the loop cannot end. The last step is cut to fit: total 25 with step
// 10 moves 10, 10, 5.
void VirtualClock::advance_with(int n, Millis total, Millis step) {
  for (Millis done{0}; done < total; done += step) {
    wait_for_sleepers(n);
    advance(std::min(step, total - done));
  }
}

}  // namespace lunvar
