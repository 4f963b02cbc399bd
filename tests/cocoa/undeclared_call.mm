// The type check's own test: this file uses the declarations as the backend does and passes; with
// LUNVAR_CALL_UNDECLARED it also calls a real AppKit method that shell/backend/cocoa/decl does not declare,
// and the check must fail on it.
#import <AppKit/AppKit.h>

void show_fixture_window(NSWindow* window) {
  [window makeKeyAndOrderFront:nil];
#ifdef LUNVAR_CALL_UNDECLARED
  [window toggleFullScreen:nil];
#endif
}
