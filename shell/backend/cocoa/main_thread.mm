#include "backend/cocoa/main_thread.h"

#import <Foundation/Foundation.h>

namespace lunvar::cocoa {

bool on_main_thread() { return [NSThread isMainThread]; }

std::atomic<bool>& shutting_down() {
  static std::atomic<bool> down{false};
  return down;
}

void post_to_main(std::function<void()> fn) {
  // The block holds the work; the main queue runs it on the main thread's run loop, which [NSApp run] drives.
  auto work = std::make_shared<std::function<void()>>(std::move(fn));
  dispatch_async(dispatch_get_main_queue(), ^{
    if (!shutting_down().load()) (*work)();
  });
}

}  // namespace lunvar::cocoa
