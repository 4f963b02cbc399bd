#pragma once
// The macOS backend's application: windows by label, the status item, the bridge's command dispatch, events
// to pages, background tasks, exit and restart. AppKit and WebKit are touched on the main thread only; every
// seam call made from another thread is carried to the main thread and waited for.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <map>
#include <memory>
#include <string>

#include "backend/cocoa/main_thread.h"
#include "backend/cocoa/web_window.h"
#include "backend/shared/desktop_app.h"

namespace lunvar::cocoa {
class CocoaApp;
}

// Routes a quit of the system (Cmd-Q, logout, the Dock) through the shell's exit, and starts the setup hook
// once the application has finished launching.
@interface LunvarAppDelegate : NSObject <NSApplicationDelegate>
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app;
@end

namespace lunvar::cocoa {

class StatusItem;
class WebStores;

class CocoaApp final : public backend::DesktopApp {
 public:
  CocoaApp();
  ~CocoaApp() override;

  // --- AppHandle
  bool window_exists(const std::string& label) override;
  Status create_window(const WindowDesc& desc) override;
  Status show_window(const std::string& label) override;
  Status hide_window(const std::string& label) override;
  Status focus_window(const std::string& label) override;
  Status unminimize_window(const std::string& label) override;
  Status close_window(const std::string& label) override;
  Result<bool> window_visible(const std::string& label) override;
  Status create_tray(const TraySpec& wanted) override;
  void emit_all(const std::string& event, const Json& payload) override;
  Status open_url(const std::string& url) override;
  bool login_item_enabled() override;

  // --- Backend
  int run(const WindowDesc& main_window) override;

  // --- Inside the backend (main thread only)
  WebWindow* find_window(const std::string& label);
  WebWindow* window_of_view(WKWebView* view);
  // A window the system has closed, forgotten on the next turn of the loop (if it is still that window).
  void forget_later(WebWindow* w);
  // The setup hook on a task of its own (the delegate calls it once launching is done).
  void launched() { start_setup(); }

 protected:
  void post(std::function<void()> fn) override { post_to_main(std::move(fn)); }
  bool loop_over() override { return shutting_down().load(); }
  void end_loop() override;

 private:
  Status create_window_here(const WindowDesc& desc);
  Status with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn);
  // Closes every window and removes the status item (the end of the run).
  void put_away();

  std::unique_ptr<WebStores> stores_;
  std::map<std::string, std::unique_ptr<WebWindow>> windows_;
  std::unique_ptr<StatusItem> tray_;
  LunvarAppDelegate* delegate_ = nil;
  bool loop_running_ = false;
};

}  // namespace lunvar::cocoa
