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
#include "backend/shared/task_set.h"
#include "runtime/app_handle.h"
#include "runtime/exit_claim.h"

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

// Something the backend did, for a test hook's history: what, and details.
using Observer = std::function<void(const std::string& what, const Json& detail)>;

class CocoaApp final : public Backend {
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
  Launcher& launcher() override { return *launcher_; }
  Status open_url(const std::string& url) override;
  Result<std::filesystem::path> app_local_data_dir() override;
  Result<std::filesystem::path> resource_path(const std::string& name) override;
  Result<std::filesystem::path> own_executable() override;
  bool login_item_enabled() override;
  std::string app_version() override;
  Clock& clock() override { return clock_; }
  void run_on_main(std::function<void()> fn) override;
  void spawn_task(std::function<void(std::stop_token)> fn) override;
  void request_exit(int code) override;
  bool request_restart() override;

  // --- Backend
  void set_command_handler(CommandHandler handler) override;
  void set_close_request_handler(CloseRequestHandler handler) override;
  void set_setup_hook(SetupHook hook) override;
  void set_exit_requested_handler(std::function<void()> handler) override;
  int run(const WindowDesc& main_window) override;

  // --- Inside the backend (main thread only)
  WebWindow* find_window(const std::string& label);
  WebWindow* window_of_view(WKWebView* view);
  // A shell command from an app page, through the registered command handler.
  void run_command(const CommandCall& call, const CommandReply& reply);
  // The user's close button: whether the window may close.
  bool close_requested(const std::string& label);
  // A window the system has closed, forgotten on the next turn of the loop (if it is still that window).
  void forget_later(WebWindow* w);
  // The setup hook on a task of its own (the delegate calls it once launching is done).
  void start_setup();
  void set_observer(Observer observer) { observer_ = std::move(observer); }
  void observe(const std::string& what, const Json& detail);

 private:
  Status create_window_here(const WindowDesc& desc);
  Status with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn);
  // Main thread, once, for whichever quit or restart claimed the exit: the exit-requested handler, then the
  // loop's end.
  void run_exit(int code);
  void stop_loop();

  SteadyClock clock_;
  std::unique_ptr<Launcher> launcher_;
  std::unique_ptr<WebStores> stores_;
  std::map<std::string, std::unique_ptr<WebWindow>> windows_;
  std::unique_ptr<StatusItem> tray_;
  LunvarAppDelegate* delegate_ = nil;

  CommandHandler command_handler_;
  CloseRequestHandler close_handler_;
  SetupHook setup_hook_;
  std::function<void()> exit_handler_;
  Observer observer_;

  backend::TaskSet tasks_;
  bool loop_running_ = false;
  int exit_code_ = 0;
  ExitClaim exit_;
};

}  // namespace lunvar::cocoa
