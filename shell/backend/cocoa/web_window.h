#pragma once
// One window of the macOS backend: an NSWindow holding a WKWebView, with the delegates that report its
// close button, its page's loads and its page's wishes for new windows to the application.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <memory>
#include <string>

#include "backend/cocoa/world_relay.h"
#include "backend/shared/page_bridge.h"
#include "runtime/window.h"

namespace lunvar::cocoa {
class CocoaApp;
struct WebWindow;
}  // namespace lunvar::cocoa

// Answers the window's close button through the close-request handler, and forgets the window once closed.
@interface LunvarWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithWindow:(lunvar::cocoa::WebWindow*)window;
@end

// Navigations by the shared policy, a new document's listeners cleared, the first frame, no new windows.
@interface LunvarPageDelegate : NSObject <WKNavigationDelegate, WKUIDelegate>
- (instancetype)initWithWindow:(lunvar::cocoa::WebWindow*)window;
@end

namespace lunvar::cocoa {

struct WebWindow {
  WebWindow() = default;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  // However the window ends (closed by the shell or the user, the end of the run), on the main thread: the
  // world messages still waiting are answered and their calls asked to stop.
  ~WebWindow();

  CocoaApp* app = nullptr;
  std::string label;
  bool app_pages = false;  // shows embedded pages and carries the bridge
  NSWindow* window = nil;
  WKWebView* view = nil;
  LunvarWindowDelegate* window_delegate = nil;
  LunvarPageDelegate* page_delegate = nil;
  backend::PageListeners listeners;
  bool first_frame_pending = false;  // shown, and its page not yet on the screen since
  bool loaded = false;               // the first document has finished loading
  std::shared_ptr<WorldRelay> relay;  // run-time windows with a world message handler
};

// Builds the window and its view on `configuration` (nothing is shown or loaded).
void build_window(WebWindow& w, const WindowDesc& desc, WKWebViewConfiguration* configuration);
// Shown and not minimised.
bool is_visible(const WebWindow& w);
// Says the first frame came when the window is shown and its page has loaded (a WKWebView reports no
// single drawn frame; the finished first load in a window on the screen is the nearest the engine tells).
void maybe_first_frame(WebWindow& w);

}  // namespace lunvar::cocoa
