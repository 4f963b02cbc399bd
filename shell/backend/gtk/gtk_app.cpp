#include "backend/gtk/gtk_app.h"

#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "backend/gtk/bridge.h"
#include "backend/gtk/first_load.h"
#include "backend/gtk/main_thread.h"
#include "backend/gtk/test_hook.h"
#include "backend/gtk/tray_icon.h"
#include "backend/gtk/web_contexts.h"
#include "backend/gtk/world_messages.h"
#include "backend/posix/posix_launcher.h"
#include "backend/posix/posix_opener.h"
#include "backend/shared/window_policy.h"
#include "backend/shared/world_messages.h"
#include "config/app_config.h"
#include "config/embedded_assets.h"
#include "paths/gunluk.h"
#include "runtime/first_frame.h"
#include "runtime/startup_marks.h"

namespace lunvar::gtk {

namespace {
Error no_window(const std::string& label) { return err("pencere yok: " + label); }
Error shutting_down_error() { return err("uygulama kapanıyor"); }

// The size GTK keeps of the window icon: window managers draw it at 64 pixels or less, so the 512-pixel
// image (a megabyte of pixels) is not kept, only a copy at this size.
constexpr int kPencereSimgesiBoyutu = 128;

// The embedded icon at the size GTK keeps, decoded and scaled on any thread; null when it is unusable.
GdkPixbuf* window_icon_pixels() {
  const auto icon = varsayilan_simge();
  if (icon.size() != static_cast<size_t>(kSimgeBoyutu) * kSimgeBoyutu * 4) return nullptr;
  GdkPixbuf* full = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSimgeBoyutu, kSimgeBoyutu,
                                             kSimgeBoyutu * 4, nullptr, nullptr);
  GdkPixbuf* pixels =
      gdk_pixbuf_scale_simple(full, kPencereSimgesiBoyutu, kPencereSimgesiBoyutu, GDK_INTERP_BILINEAR);
  g_object_unref(full);
  return pixels;
}

}  // namespace

GtkApp::GtkApp()
    : DesktopApp(posix::make_launcher()),
      contexts_(std::make_unique<WebContexts>(*this)),
      // The icon is decoded and scaled beside the main thread, which meanwhile makes the main window.
      window_icon_(std::async(std::launch::async, window_icon_pixels)) {}

GtkApp::~GtkApp() {
  shutting_down().store(true);
  if (window_icon_.valid()) {  // never run: the icon was made for nothing
    if (GdkPixbuf* icon = window_icon_.get()) g_object_unref(icon);
  }
  std::vector<GtkWidget*> toplevels;
  for (auto& [label, w] : windows_) toplevels.push_back(w->toplevel);
  for (GtkWidget* t : toplevels) gtk_widget_destroy(t);
  tray_.reset();
  stop_tasks();
}

// ---------------------------------------------------------------------------------------------- windows

WebWindow* GtkApp::find_window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

const WebWindow* GtkApp::window_of_view(WebKitWebView* view) const {
  for (const auto& [label, w] : windows_) {
    if (w->view == view) return w.get();
  }
  return nullptr;
}

std::vector<WebWindow*> GtkApp::windows() {
  std::vector<WebWindow*> all;
  for (auto& [label, w] : windows_) all.push_back(w.get());
  return all;
}

Status GtkApp::with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn) {
  return call_on_main<Status>(
      [this, label, fn]() -> Status {
        WebWindow* w = find_window(label);
        if (w == nullptr) return no_window(label);
        return fn(*w);
      },
      shutting_down_error());
}

bool GtkApp::window_exists(const std::string& label) {
  return call_on_main<bool>([this, label] { return find_window(label) != nullptr; }, false);
}

Status GtkApp::create_window(const WindowDesc& desc) {
  return call_on_main<Status>([this, desc] { return create_window_here(desc); }, shutting_down_error());
}

Status GtkApp::create_window_here(const WindowDesc& desc) {
  if (auto ok = backend::check_window_desc(desc, find_window(desc.label) != nullptr); !ok) return ok;
  auto owned = std::make_unique<WebWindow>();
  WebWindow& w = *owned;
  w.app = this;
  w.app_pages = backend::shows_app_pages(desc);
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  if (w.app_pages) {
    context = contexts_->app_context();
    baslangic_izi("web-context:" + desc.label);
    content = app_content_manager(*this, desc.label);
    baslangic_izi("bridge-scripts:" + desc.label);
  } else {
    if (!desc.data_dir.empty()) {
      std::error_code ec;  // a folder that cannot be made shows up as storage that does not persist
      std::filesystem::create_directories(desc.data_dir, ec);
    }
    context = contexts_->remote_context(desc.data_dir);
    content = external_content_manager(desc);
    connect_world_messages(*this, w, content, desc);
  }
  build_window(w, desc, context, content);
  windows_[desc.label] = std::move(owned);
  connect_window_signals(w);
  observe("created", {{"label", desc.label}, {"visible", desc.visible}});
  if (!w.app_pages && backend::load_waits(desc)) {
    auto app_data = app_local_data_dir();
    if (desc.data_dir.empty() && !app_data) {
      // Nowhere of its own to keep the compiled rules: the window loads nothing rather than go without them.
      gunluk("[lunvar] '" + desc.label + "' penceresinin içerik kuralları için klasör yok, pencere yüklenmedi");
    } else {
      load_when_ready(*this, w, content, desc,
                      backend::content_rules_folder(desc, app_data ? *app_data : std::filesystem::path()),
                      backend::first_address(desc));
    }
  } else {
    webkit_web_view_load_uri(w.view, backend::first_address(desc).c_str());
  }
  g_object_unref(content);  // the view holds it
  if (desc.visible) {
    w.first_frame_pending = true;
    gtk_widget_show(w.toplevel);
    observe("shown", {{"label", desc.label}});
  }
  return {};
}

void GtkApp::connect_window_signals(WebWindow& w) {
  g_signal_connect(w.toplevel, "delete-event", G_CALLBACK(on_delete), &w);
  g_signal_connect(w.toplevel, "destroy", G_CALLBACK(on_destroy), &w);
  g_signal_connect_after(w.toplevel, "draw", G_CALLBACK(on_draw), &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &w);
  g_signal_connect(w.view, "create", G_CALLBACK(on_create), &w);
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
}

GtkWidget* GtkApp::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  static_assert(!backend::kPagesOpenWindows, "a page's new window would need a view made here");
  return nullptr;  // no new window
}

gboolean GtkApp::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // WebKit's own decision
  auto* w = static_cast<WebWindow*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  if (backend::navigation_allowed(w->app_pages, uri != nullptr ? uri : "")) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean GtkApp::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  return w->app->close_requested(w->label) ? FALSE : TRUE;  // TRUE keeps the window
}

void GtkApp::on_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  end_world_messages(*w);
  if (w->stage != nullptr) {
    gtk_widget_destroy(w->stage);  // it holds the view of a window never shown
    w->stage = nullptr;
  }
  w->app->forget_window(w->label);  // frees w
}

gboolean GtkApp::on_draw(GtkWidget*, cairo_t*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  if (w->first_frame_pending) {
    w->first_frame_pending = false;
    w->app->observe("drawn", {{"label", w->label}});
    if (w->label == config::kMainWindowLabel) ilk_kare().geldi();
  }
  return FALSE;
}

void GtkApp::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) {
    w->listeners.clear();  // a new document: the old page's listeners are gone with it
    ++w->life->document;  // and answers to its world messages are dropped
    w->app->observe("committed", {{"label", w->label}});
  } else if (event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    w->app->observe("loaded", {{"label", w->label}, {"uri", uri != nullptr ? uri : ""}});
  }
}

gboolean GtkApp::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                           gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  gunluk("[lunvar] '" + w->label + "' penceresinin sayfa süreci sona erdi (neden " +
         std::to_string(static_cast<int>(reason)) + ")");
  return FALSE;
}

void GtkApp::forget_window(const std::string& label) {
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): `label` may live in the window the erase frees
  const std::string gone = label;
  if (windows_.erase(gone) > 0) observe("destroyed", {{"label", gone}});
}

Status GtkApp::show_window(const std::string& label) {
  return with_window(label, [this](WebWindow& w) -> Status {
    unstage(w);
    const bool was_shown = gtk_widget_get_visible(w.toplevel);
    gtk_widget_show(w.toplevel);
    if (!was_shown) {
      w.first_frame_pending = true;
      observe("shown", {{"label", w.label}});
    }
    return {};
  });
}

Status GtkApp::hide_window(const std::string& label) {
  return with_window(label, [this](WebWindow& w) -> Status {
    if (!gtk_widget_get_visible(w.toplevel)) return {};
    gtk_widget_hide(w.toplevel);
    observe("hidden", {{"label", w.label}});
    return {};
  });
}

Status GtkApp::focus_window(const std::string& label) {
  return with_window(label, [](WebWindow& w) -> Status {
    // Presenting would also show a hidden window; focusing one is a failure the callers ignore.
    if (!gtk_widget_get_visible(w.toplevel)) return err("pencere gizli: " + w.label);
    gtk_window_present(GTK_WINDOW(w.toplevel));
    return {};
  });
}

Status GtkApp::unminimize_window(const std::string& label) {
  return with_window(label, [](WebWindow& w) -> Status {
    gtk_window_deiconify(GTK_WINDOW(w.toplevel));
    return {};
  });
}

Status GtkApp::close_window(const std::string& label) {
  // Closing by the shell destroys the window at once; only the user's close asks the close handler.
  return with_window(label, [](WebWindow& w) -> Status {
    gtk_widget_destroy(w.toplevel);
    return {};
  });
}

void GtkApp::request_close(const std::string& label) {
  if (WebWindow* w = find_window(label)) gtk_window_close(GTK_WINDOW(w->toplevel));
}

Result<bool> GtkApp::window_visible(const std::string& label) {
  return call_on_main<Result<bool>>(
      [this, label]() -> Result<bool> {
        WebWindow* w = find_window(label);
        if (w == nullptr) return no_window(label);
        return is_visible(*w);
      },
      shutting_down_error());
}

// ------------------------------------------------------------------------------------ tray, events, pages

Status GtkApp::create_tray(const TraySpec& wanted) {
  return call_on_main<Status>(
      [this, wanted]() -> Status {
        if (tray_) return err("tepsi simgesi zaten var");
        auto made = TrayIcon::create(observed_tray(wanted), std::string(config::kPackageName));
        if (!made) return err(made.error());
        tray_ = std::move(*made);
        observe("tray-created", Json::object());
        return {};
      },
      shutting_down_error());
}

void GtkApp::emit_all(const std::string& event, const Json& payload) {
  post_to_main([this, event, payload] {
    observe("emit", {{"event", event}});
    for (auto& [label, w] : windows_) {
      if (w->app_pages) deliver_event(*w, event, payload);
    }
  });
}

// ------------------------------------------------------------------------------------------ facilities

Status GtkApp::open_url(const std::string& url) {
  auto opened = posix::open_url(url);
  observe("open-url", {{"url", url}, {"ok", opened.ok()}});
  return opened;
}

void GtkApp::post(std::function<void()> fn) { post_to_main(std::move(fn)); }
bool GtkApp::loop_over() { return shutting_down().load(); }

// ------------------------------------------------------------------------------------- exit and restart

void GtkApp::end_loop() {
  if (loop_running_) gtk_main_quit();
}

int GtkApp::run(const WindowDesc& main_window) {
  WindowDesc desc = main_window;
  desc.page = test_hook::main_page(desc.page);
  test_hook::start(*this);  // a test build observes from the very first window on
  observe_steps();  // the test build's history
  if (auto made = create_window_here(desc); !made) {
    (void)std::fprintf(stderr, "%s başlatılamadı: %s\n", std::string(config::kProductName).c_str(), made.error().c_str());
    return kFatalStatus;
  }
  // A polite stop from the session or a terminal is an exit request like any other: the cores are stopped.
  auto on_signal = +[](gpointer data) -> gboolean {
    static_cast<GtkApp*>(data)->request_exit(0);
    return G_SOURCE_CONTINUE;
  };
  const guint term_source = g_unix_signal_add(SIGTERM, on_signal, this);
  const guint int_source = g_unix_signal_add(SIGINT, on_signal, this);
  ilk_kare().bekleniyor();
  // The embedded icon is the default icon of every window, in place before any of them is shown.
  if (GdkPixbuf* icon = window_icon_.get()) {
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
  baslangic_izi("icon");
  // The setup hook runs beside the loop, on a task of its own, once the configured window exists. What the
  // hook needs of the desktop (the tray) it asks the main thread for; the tray waits for the main window's
  // first frame.
  start_setup();
  loop_running_ = true;
  gtk_main();
  loop_running_ = false;
  loop_returned();
  shutting_down().store(true);
  g_source_remove(term_source);
  g_source_remove(int_source);
  test_hook::stop();
  std::vector<GtkWidget*> toplevels;
  for (auto& [label, w] : windows_) toplevels.push_back(w->toplevel);
  for (GtkWidget* t : toplevels) gtk_widget_destroy(t);
  tray_.reset();
  return finish();
}

}  // namespace lunvar::gtk
