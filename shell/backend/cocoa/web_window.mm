#include "backend/cocoa/web_window.h"

#include "backend/cocoa/cocoa_app.h"
#include "backend/shared/window_policy.h"
#include "config/app_config.h"
#include "paths/gunluk.h"
#include "runtime/first_frame.h"

@implementation LunvarWindowDelegate {
  lunvar::cocoa::WebWindow* _window;
}
- (instancetype)initWithWindow:(lunvar::cocoa::WebWindow*)window {
  self = [super init];
  if (self != nil) _window = window;
  return self;
}
- (BOOL)windowShouldClose:(NSWindow*)sender {
  (void)sender;
  return _window->app->close_requested(_window->label) ? YES : NO;
}
- (void)windowWillClose:(NSNotification*)notification {
  (void)notification;
  // The window object goes on after this call returns: it is forgotten on the next turn of the loop.
  _window->app->forget_later(_window);
}
@end

@implementation LunvarPageDelegate {
  lunvar::cocoa::WebWindow* _window;
}
- (instancetype)initWithWindow:(lunvar::cocoa::WebWindow*)window {
  self = [super init];
  if (self != nil) _window = window;
  return self;
}
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
  (void)webView;
  NSString* address = navigationAction.request.URL.absoluteString;
  const bool allowed = lunvar::backend::navigation_allowed(_window->app_pages, address != nil ? address.UTF8String : "");
  decisionHandler(allowed ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}
- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
  (void)webView;
  (void)navigation;
  _window->listeners.clear();  // a new document: the old page's listeners are gone with it
  if (_window->relay) _window->relay->document_changed();  // and so is whatever it asked the shell
  _window->app->observe("committed", {{"label", _window->label}});
}
- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
  (void)navigation;
  NSString* address = webView.URL.absoluteString;
  _window->app->observe("loaded", {{"label", _window->label}, {"uri", address != nil ? address.UTF8String : ""}});
  _window->loaded = true;
  lunvar::cocoa::maybe_first_frame(*_window);
}
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  (void)webView;
  lunvar::gunluk("[lunvar] '" + _window->label + "' penceresinin sayfa süreci sona erdi");
}
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
  (void)webView;
  (void)configuration;
  (void)navigationAction;
  (void)windowFeatures;
  static_assert(!lunvar::backend::kPagesOpenWindows, "a page's new window would need a view made here");
  return nil;
}
@end

namespace lunvar::cocoa {

WebWindow::~WebWindow() {
  if (relay) relay->close();
}

void build_window(WebWindow& w, const WindowDesc& desc, WKWebViewConfiguration* configuration) {
  w.label = desc.label;
  NSWindowStyleMask style = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable | NSWindowStyleMaskMiniaturizable;
  if (desc.resizable) style |= NSWindowStyleMaskResizable;
  const NSRect frame = NSMakeRect(0, 0, desc.width, desc.height);
  w.window = [[NSWindow alloc] initWithContentRect:frame styleMask:style backing:NSBackingStoreBuffered defer:NO];
  // The window is owned here (ARC), never freed by its own close.
  w.window.releasedWhenClosed = NO;
  w.window.title = [NSString stringWithUTF8String:desc.title.c_str()];
  [w.window center];
  w.view = [[WKWebView alloc] initWithFrame:frame configuration:configuration];
  w.view.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
  w.window.contentView = w.view;
  w.window_delegate = [[LunvarWindowDelegate alloc] initWithWindow:&w];
  w.page_delegate = [[LunvarPageDelegate alloc] initWithWindow:&w];
  w.window.delegate = w.window_delegate;
  w.view.navigationDelegate = w.page_delegate;
  w.view.UIDelegate = w.page_delegate;
}

bool is_visible(const WebWindow& w) { return w.window.isVisible && !w.window.isMiniaturized; }

void maybe_first_frame(WebWindow& w) {
  if (!w.first_frame_pending || !w.loaded || !w.window.isVisible) return;
  w.first_frame_pending = false;
  w.app->observe("drawn", {{"label", w.label}});
  if (w.label == config::kMainWindowLabel) ilk_kare().geldi();
}

}  // namespace lunvar::cocoa
