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
#include "backend/shared/desktop_app.h"

namespace lunvar::gtk {

class WebContexts;
class TrayIcon;

class GtkApp final : public backend::DesktopApp {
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
  Status open_url(const std::string& url) override;
  bool login_item_enabled() override { return false; }

  // --- Backend
  int run(const WindowDesc& main_window) override;

  // --- Inside the backend (main thread only)
  WebWindow* find_window(const std::string& label);
  const WebWindow* window_of_view(WebKitWebView* view) const;
  std::vector<WebWindow*> windows();
  TrayIcon* tray() { return tray_.get(); }
  // The close button of a window, as the window manager would press it.
  void request_close(const std::string& label);

 protected:
  void post(std::function<void()> fn) override;
  bool loop_over() override;
  void end_loop() override;

 private:
  Status create_window_here(const WindowDesc& desc);
  Status with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn);
  void connect_window_signals(WebWindow& w);
  void forget_window(const std::string& label);

  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static void on_destroy(GtkWidget* widget, gpointer data);
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                            gpointer data);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);

  std::unique_ptr<WebContexts> contexts_;
  std::map<std::string, std::unique_ptr<WebWindow>> windows_;
  std::unique_ptr<TrayIcon> tray_;
  // The default window icon being made (GdkPixbuf, or null), set before the loop runs.
  std::future<GdkPixbuf*> window_icon_;

  bool loop_running_ = false;
};

}  // namespace lunvar::gtk
