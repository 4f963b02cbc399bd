#pragma once
// AppKit and WebKit are touched only on the main thread. Work from other threads goes to the main queue; a
// caller that needs an answer waits for it, unless the application is shutting down.
#include <atomic>
#include <functional>

#include "backend/shared/main_thread_call.h"

namespace lunvar::cocoa {

bool on_main_thread();
// Runs `fn` on the main thread soon; never inline, also when called from the main thread.
void post_to_main(std::function<void()> fn);
// Set once the event loop has ended: waiters stop waiting and posted work no longer runs.
std::atomic<bool>& shutting_down();

template <class T>
T call_on_main(std::function<T()> fn, T when_down) {
  return backend::call_and_wait<T>(on_main_thread(), shutting_down(), post_to_main, std::move(fn), std::move(when_down));
}

}  // namespace lunvar::cocoa
