#pragma once
// Runs a function on the main thread and hands its result back to a background task.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "runtime/app_handle.h"

namespace lunvar {

// Posts `fn` to the main thread and waits for its result. Nullopt when `stop` is requested first (the loop
// may be gone and never run it); the posted function then still runs harmlessly if the loop does get to it.
template <class T>
std::optional<T> ana_izlekte(AppHandle& app, std::stop_token stop, std::function<T()> fn) {
  struct Slot {
    std::mutex mu;
    std::condition_variable_any cv;
    std::optional<T> value;
  };
  auto slot = std::make_shared<Slot>();
  app.run_on_main([slot, fn = std::move(fn)] {
    T value = fn();
    std::lock_guard lock(slot->mu);
    slot->value = std::move(value);
    slot->cv.notify_all();
  });
  std::unique_lock lock(slot->mu);
  slot->cv.wait(lock, stop, [&] { return slot->value.has_value(); });
  return std::move(slot->value);
}

}  // namespace lunvar
