#include "backend/cocoa/cocoa_app.h"

#include <csignal>
#include <cstdio>

#include "backend/cocoa/bridge.h"
#include "backend/cocoa/first_load.h"
#include "backend/cocoa/opener.h"
#include "backend/cocoa/status_item.h"
#include "backend/cocoa/web_stores.h"
#include "backend/posix/posix_launcher.h"
#include "backend/shared/window_policy.h"
#include "config/app_config.h"
#include "runtime/first_frame.h"
#include "runtime/startup_marks.h"

// Notifications: no seam call asks for one (the shell tells the lawyer everything through its own page), so
// nothing of UNUserNotificationCenter is used.

@implementation LunvarAppDelegate {
  lunvar::cocoa::CocoaApp* _app;
}
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app {
  self = [super init];
  if (self != nil) _app = app;
  return self;
}
- (void)applicationDidFinishLaunching:(NSNotification*)notification {
  (void)notification;
  _app->launched();
}
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
  (void)sender;
  // A quit of the system goes the shell's way: the exit handler stops the cores, then the loop ends and run()
  // returns; AppKit's own termination would end the process without either.
  _app->request_exit(0);
  return NSTerminateCancel;
}
@end

namespace lunvar::cocoa {

namespace {
Error no_window(const std::string& label) { return err("pencere yok: " + label); }
Error shutting_down_error() { return err("uygulama kapanıyor"); }
}  // namespace

CocoaApp::CocoaApp() : DesktopApp(posix::make_launcher()), stores_(std::make_unique<WebStores>(*this)) {
  delegate_ = [[LunvarAppDelegate alloc] initWithApp:this];
  NSApp.delegate = delegate_;
}

CocoaApp::~CocoaApp() {
  shutting_down().store(true);
  put_away();
  stop_tasks();
  NSApp.delegate = nil;
}

void CocoaApp::put_away() {
  for (auto& [label, w] : windows_) {
    w->window.delegate = nil;  // the system's close is not a user's close
    [w->window close];
  }
  windows_.clear();
  tray_.reset();
}

// ---------------------------------------------------------------------------------------------- windows

WebWindow* CocoaApp::find_window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

WebWindow* CocoaApp::window_of_view(WKWebView* view) {
  for (auto& [label, w] : windows_) {
    if (w->view == view) return w.get();
  }
  return nullptr;
}

Status CocoaApp::with_window(const std::string& label, const std::function<Status(WebWindow&)>& fn) {
  return call_on_main<Status>(
      [this, label, fn]() -> Status {
        WebWindow* w = find_window(label);
        if (w == nullptr) return no_window(label);
        return fn(*w);
      },
      shutting_down_error());
}

bool CocoaApp::window_exists(const std::string& label) {
  return call_on_main<bool>([this, label] { return find_window(label) != nullptr; }, false);
}

Status CocoaApp::create_window(const WindowDesc& desc) {
  return call_on_main<Status>([this, desc] { return create_window_here(desc); }, shutting_down_error());
}

Status CocoaApp::create_window_here(const WindowDesc& desc) {
  if (auto ok = backend::check_window_desc(desc, find_window(desc.label) != nullptr); !ok) return ok;
  auto owned = std::make_unique<WebWindow>();
  WebWindow& w = *owned;
  w.app = this;
  w.app_pages = backend::shows_app_pages(desc);
  WKWebsiteDataStore* store = w.app_pages ? nil : stores_->store_for(desc.data_dir);
  if (!w.app_pages) w.relay = make_world_relay(*this, desc);
  WKWebViewConfiguration* configuration = w.app_pages ? app_configuration(*this, desc.label)
                                                      : external_configuration(desc, store, w.relay);
  build_window(w, desc, configuration);
  windows_[desc.label] = std::move(owned);
  observe("created", {{"label", desc.label}, {"visible", desc.visible}});
  start_first_load(*this, w, desc, configuration.userContentController, store);
  if (desc.visible) {
    w.first_frame_pending = true;
    [w.window makeKeyAndOrderFront:nil];
    observe("shown", {{"label", desc.label}});
  }
  return {};
}

Status CocoaApp::show_window(const std::string& label) {
  return with_window(label, [this](WebWindow& w) -> Status {
    const bool was_shown = w.window.isVisible;
    [w.window makeKeyAndOrderFront:nil];
    if (!was_shown) {
      w.first_frame_pending = true;
      observe("shown", {{"label", w.label}});
      maybe_first_frame(w);
    }
    return {};
  });
}

Status CocoaApp::hide_window(const std::string& label) {
  return with_window(label, [this](WebWindow& w) -> Status {
    if (!w.window.isVisible) return {};
    [w.window orderOut:nil];
    observe("hidden", {{"label", w.label}});
    return {};
  });
}

Status CocoaApp::focus_window(const std::string& label) {
  return with_window(label, [](WebWindow& w) -> Status {
    // Ordering front would also show a hidden window; focusing one is a failure the callers ignore.
    if (!w.window.isVisible) return err("pencere gizli: " + w.label);
    // A menu-bar application is not active by itself: the window comes forward only with the application.
    [NSApp activateIgnoringOtherApps:YES];
    [w.window makeKeyAndOrderFront:nil];
    return {};
  });
}

Status CocoaApp::unminimize_window(const std::string& label) {
  return with_window(label, [](WebWindow& w) -> Status {
    [w.window deminiaturize:nil];
    return {};
  });
}

Status CocoaApp::close_window(const std::string& label) {
  // Closing by the shell ends the window at once; only the user's close asks the close handler.
  return call_on_main<Status>(
      [this, label]() -> Status {
        auto it = windows_.find(label);
        if (it == windows_.end()) return no_window(label);
        std::unique_ptr<WebWindow> gone = std::move(it->second);
        windows_.erase(it);
        gone->window.delegate = nil;
        [gone->window close];
        observe("destroyed", {{"label", label}});
        return {};
      },
      shutting_down_error());
}

void CocoaApp::forget_later(WebWindow* closed) {
  post_to_main([this, closed] {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
      if (it->second.get() != closed) continue;
      const std::string gone = it->first;
      windows_.erase(it);
      observe("destroyed", {{"label", gone}});
      return;
    }
  });
}

Result<bool> CocoaApp::window_visible(const std::string& label) {
  return call_on_main<Result<bool>>(
      [this, label]() -> Result<bool> {
        WebWindow* w = find_window(label);
        if (w == nullptr) return no_window(label);
        return is_visible(*w);
      },
      shutting_down_error());
}

// ------------------------------------------------------------------------------------ tray, events, pages

Status CocoaApp::create_tray(const TraySpec& wanted) {
  return call_on_main<Status>(
      [this, wanted]() -> Status {
        if (tray_) return err("tepsi simgesi zaten var");
        auto made = StatusItem::create(observed_tray(wanted));
        if (!made) return err(made.error());
        tray_ = std::move(*made);
        observe("tray-created", Json::object());
        return {};
      },
      shutting_down_error());
}

void CocoaApp::emit_all(const std::string& event, const Json& payload) {
  post_to_main([this, event, payload] {
    observe("emit", {{"event", event}});
    for (auto& [label, w] : windows_) {
      if (w->app_pages) deliver_event(*w, event, payload);
    }
  });
}

// ------------------------------------------------------------------------------------------ facilities

Status CocoaApp::open_url(const std::string& url) {
  auto opened = call_on_main<Status>([url] { return open_in_browser(url); }, shutting_down_error());
  observe("open-url", {{"url", url}, {"ok", opened.ok()}});
  return opened;
}

bool CocoaApp::login_item_enabled() { return call_on_main<bool>([] { return login_item_on(); }, false); }

// ------------------------------------------------------------------------------------- exit and restart

void CocoaApp::end_loop() {
  if (!loop_running_) return;
  // stop: takes effect once the loop has handled an event: one is posted so that it returns now.
  [NSApp stop:nil];
  NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                     location:NSMakePoint(0, 0)
                                modifierFlags:0
                                    timestamp:0
                                 windowNumber:0
                                      context:nil
                                      subtype:0
                                        data1:0
                                        data2:0];
  [NSApp postEvent:wake atStart:YES];
}

int CocoaApp::run(const WindowDesc& main_window) {
  observe_steps();
  if (auto made = create_window_here(main_window); !made) {
    (void)std::fprintf(stderr, "%s başlatılamadı: %s\n", std::string(config::kProductName).c_str(), made.error().c_str());
    return kFatalStatus;
  }
  // A polite stop from the session or a terminal is an exit request like any other: the cores are stopped.
  // The signals are taken from their default action and read on the main queue.
  dispatch_source_t sources[2];
  const int signals[2] = {SIGTERM, SIGINT};
  for (int i = 0; i < 2; ++i) {
    (void)std::signal(signals[i], SIG_IGN);
    sources[i] = dispatch_source_create(DISPATCH_SOURCE_TYPE_SIGNAL, static_cast<uintptr_t>(signals[i]), 0,
                                        dispatch_get_main_queue());
    dispatch_source_set_event_handler(sources[i], ^{
      request_exit(0);
    });
    dispatch_resume(sources[i]);
  }
  ilk_kare().bekleniyor();
  loop_running_ = true;
  [NSApp run];  // the delegate's applicationDidFinishLaunching: starts the setup hook
  loop_running_ = false;
  loop_returned();
  shutting_down().store(true);
  for (dispatch_source_t source : sources) dispatch_source_cancel(source);
  put_away();
  return finish();
}

}  // namespace lunvar::cocoa
