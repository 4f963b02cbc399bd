#pragma once
// A toolkit is touched on its main thread only. A backend that needs an answer from there waits for it
// here: inline on the main thread, else posted and waited for, unless the application shuts down first.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lunvar::backend {

// `post` hands a std::function<void()> to the main thread; `down` is set once the event loop has ended.
// Gives `when_down` when the application shuts down before the answer comes.
template <class T, class Post>
T call_and_wait(bool on_main, const std::atomic<bool>& down, const Post& post, std::function<T()> fn, T when_down) {
  if (on_main) return fn();
  if (down.load()) return when_down;
  struct Slot {
    std::mutex mu;
    std::condition_variable cv;
    std::optional<T> value;
  };
  auto slot = std::make_shared<Slot>();
  post([slot, fn = std::move(fn)] {
    T v = fn();
    std::lock_guard lock(slot->mu);
    slot->value.emplace(std::move(v));
    slot->cv.notify_all();
  });
  std::unique_lock lock(slot->mu);
  while (!slot->value) {
    // The loop may end without running the posted work; look at the flag now and then.
    slot->cv.wait_for(lock, std::chrono::milliseconds(50));
    if (!slot->value && down.load()) return when_down;
  }
  return std::move(*slot->value);
}

}  // namespace lunvar::backend
