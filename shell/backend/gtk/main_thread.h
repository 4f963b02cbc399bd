#pragma once
// GTK and WebKit are touched only on the main thread. Work from other threads is posted to the default main
// context; a caller that needs an answer waits for it, unless the application is shutting down.
#include <atomic>
#include <functional>

#include "backend/shared/main_thread_call.h"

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
  return backend::call_and_wait<T>(on_main_thread(), shutting_down(), post_to_main, std::move(fn), std::move(when_down));
}

}  // namespace lunvar::gtk
