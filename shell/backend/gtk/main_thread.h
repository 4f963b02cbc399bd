#pragma once
// GTK and WebKit are touched only on the main thread. Work from other threads is posted to the default main
// context; a caller that needs an answer waits for it, unless the application is shutting down.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lunvar::gtk {

// Remembers the calling thread as the main thread (called once, by the backend's constructor).
void mark_main_thread();
bool on_main_thread();
// Runs `fn` on the main thread soon; never runs it inline, also when called from the main thread.
void post_to_main(std::function<void()> fn);

// Set once the event loop has ended: waiters stop waiting and posted work no longer runs.
std::atomic<bool>& shutting_down();

// Runs `fn` on the main thread and returns its value: inline on the main thread, else posted and waited for.
// Gives `when_down` when the application shuts down before the answer comes.
template <class T>
T call_on_main(std::function<T()> fn, T when_down) {
  if (on_main_thread()) return fn();
  if (shutting_down().load()) return when_down;
  struct Slot {
    std::mutex mu;
    std::condition_variable cv;
    std::optional<T> value;
  };
  auto slot = std::make_shared<Slot>();
  post_to_main([slot, fn = std::move(fn)] {
    T v = fn();
    std::lock_guard lock(slot->mu);
    slot->value.emplace(std::move(v));
    slot->cv.notify_all();
  });
  std::unique_lock lock(slot->mu);
  while (!slot->value) {
    // The loop may end without running the posted work; look at the flag now and then.
    slot->cv.wait_for(lock, std::chrono::milliseconds(50));
    if (!slot->value && shutting_down().load()) return when_down;
  }
  return std::move(*slot->value);
}

}  // namespace lunvar::gtk
