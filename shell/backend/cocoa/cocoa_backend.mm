#include "backend/cocoa/cocoa_backend.h"

#import <AppKit/AppKit.h>

#include "backend/cocoa/cocoa_app.h"
#include "runtime/startup_marks.h"

namespace lunvar::cocoa {

std::unique_ptr<Backend> make_backend() {
  if (!on_main_thread()) return nullptr;  // AppKit's application belongs to the main thread
  NSApplication* app = [NSApplication sharedApplication];
  if (app == nil) return nullptr;
  // A menu-bar application: no Dock icon, no menu bar of its own (LSUIElement says the same in the bundle).
  [app setActivationPolicy:NSApplicationActivationPolicyAccessory];
  baslangic_izi("cocoa-init");
  return std::make_unique<CocoaApp>();
}

}  // namespace lunvar::cocoa
