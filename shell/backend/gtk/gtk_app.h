#pragma once
// The desktop backend's application: windows by label, the tray, the bridge's command dispatch, events to
// pages, background tasks, exit and restart. GTK and WebKit are touched on the main thread only; every seam
// call made from another thread is carried to the main thread and waited for.
#include <webkit2/webkit2.h>

#include <future>
#include <map>
#include <memory>
#include <vector>

#include "backend/gtk/web_window.h"
#include "backend/shared/task_set.h"
#include "runtime/app_handle.h"
#include "runtime/exit_claim.h"

namespace lunvar::gtk {

class WebContexts;
class TrayIcon;

// Something the backend did, for the test hook's history: what, and details.
using Observer = std::function<void(const std::string& what, const Json& detail)>;

class GtkApp final : public Backend {
 public:
  GtkApp();
  ~GtkApp() override;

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
  bool login_item_enabled() override { return false; }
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
  const WebWindow* window_of_view(WebKitWebView* view) const;
  std::vector<WebWindow*> windows();
  TrayIcon* tray() { return tray_.get(); }
  // A shell command from an app page, through the registered command handler.
  void run_command(const CommandCall& call, const CommandReply& reply);
  // The close button of a window, as the window manager would press it.
  void request_close(const std::string& label);
  void set_observer(Observer observer) { observer_ = std::move(observer); }
  void observe(const std::string& what, const Json& detail);

 private:
  Status create_window_here(const WindowDesc& desc);
  Status with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn);
  void connect_window_signals(WebWindow& w);
  void forget_window(const std::string& label);
  // Main thread, once, for whichever quit or restart claimed the exit: the exit-requested handler, then the
  // loop's end.
  void run_exit(int code);

  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static void on_destroy(GtkWidget* widget, gpointer data);
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                            gpointer data);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);

  SteadyClock clock_;
  std::unique_ptr<Launcher> launcher_;
  std::unique_ptr<WebContexts> contexts_;
  std::map<std::string, std::unique_ptr<WebWindow>> windows_;
  std::unique_ptr<TrayIcon> tray_;
  // The default window icon being made (GdkPixbuf, or null), set before the loop runs.
  std::future<GdkPixbuf*> window_icon_;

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

}  // namespace lunvar::gtk
