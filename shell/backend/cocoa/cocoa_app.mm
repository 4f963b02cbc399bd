#include "backend/cocoa/cocoa_app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "backend/cocoa/bridge.h"
#include "backend/cocoa/opener.h"
#include "backend/cocoa/status_item.h"
#include "backend/cocoa/web_stores.h"
#include "backend/posix/posix_launcher.h"
#include "backend/posix/posix_paths.h"
#include "backend/shared/restart_exec.h"
#include "backend/shared/window_policy.h"
#include "config/app_config.h"
#include "config/version.h"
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
  _app->start_setup();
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
constexpr int kFatalStatus = 101;

Error no_window(const std::string& label) { return err("pencere yok: " + label); }
Error shutting_down_error() { return err("uygulama kapanıyor"); }

NSString* ns(const std::string& s) { return [NSString stringWithUTF8String:s.c_str()]; }
}  // namespace

CocoaApp::CocoaApp() : launcher_(posix::make_launcher()), stores_(std::make_unique<WebStores>(*this)) {
  delegate_ = [[LunvarAppDelegate alloc] initWithApp:this];
  NSApp.delegate = delegate_;
}

CocoaApp::~CocoaApp() {
  shutting_down().store(true);
  for (auto& [label, w] : windows_) {
    w->window.delegate = nil;
    [w->window close];
  }
  windows_.clear();
  tray_.reset();
  (void)tasks_.stop();
  NSApp.delegate = nil;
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
  WKWebViewConfiguration* configuration = w.app_pages ? app_configuration(*this, desc.label)
                                                      : external_configuration(desc, stores_->store_for(desc.data_dir));
  build_window(w, desc, configuration);
  windows_[desc.label] = std::move(owned);
  observe("created", {{"label", desc.label}, {"visible", desc.visible}});
  NSURL* address = [NSURL URLWithString:ns(backend::first_address(desc))];
  if (address != nil) [w.view loadRequest:[NSURLRequest requestWithURL:address]];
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

bool CocoaApp::close_requested(const std::string& label) {
  const bool allow = backend::close_allowed(close_handler_, label);
  observe("close-request", {{"label", label}, {"allowed", allow}});
  return allow;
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
        TraySpec wrapped = wanted;
        wrapped.on_item = [this, on_item = wanted.on_item](const std::string& id) {
          observe("tray", {{"id", id}});
          if (on_item) on_item(id);
        };
        auto made = StatusItem::create(wrapped);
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

void CocoaApp::run_command(const CommandCall& call, const CommandReply& reply) {
  observe("command", {{"window", call.window}, {"name", call.name}});
  if (!command_handler_) {
    reply(err("command " + call.name + " not found"));
    return;
  }
  command_handler_(call, reply);
}

void CocoaApp::observe(const std::string& what, const Json& detail) {
  if (observer_) observer_(what, detail);
}

// ------------------------------------------------------------------------------------------ facilities

Status CocoaApp::open_url(const std::string& url) {
  auto opened = call_on_main<Status>([url] { return open_in_browser(url); }, shutting_down_error());
  observe("open-url", {{"url", url}, {"ok", opened.ok()}});
  return opened;
}

bool CocoaApp::login_item_enabled() { return call_on_main<bool>([] { return login_item_on(); }, false); }

Result<std::filesystem::path> CocoaApp::app_local_data_dir() { return posix::app_local_data_dir(); }
Result<std::filesystem::path> CocoaApp::resource_path(const std::string& name) { return posix::resource_path(name); }
Result<std::filesystem::path> CocoaApp::own_executable() { return posix::own_executable(); }
std::string CocoaApp::app_version() { return std::string(config::surum()); }

void CocoaApp::run_on_main(std::function<void()> fn) { post_to_main(std::move(fn)); }

void CocoaApp::spawn_task(std::function<void(std::stop_token)> fn) {
  if (shutting_down().load()) return;  // nothing would stop it any more
  tasks_.spawn(std::move(fn));
}

// ------------------------------------------------------------------------------------- exit and restart

void CocoaApp::request_exit(int code) {
  // Claimed at once, like a restart: of a quit and a restart, the one asked for first wins.
  if (exit_.claim(ExitClaim::Kind::Quit)) post_to_main([this, code] { run_exit(code); });
}

bool CocoaApp::request_restart() {
  // Decided on the calling thread, as on every desktop (runtime/exit_claim.h).
  if (!exit_.claim(ExitClaim::Kind::Restart)) return false;
  post_to_main([this] { run_exit(0); });
  return true;
}

void CocoaApp::run_exit(int code) {
  observe("exit-requested", {{"code", code}});
  // Whatever asked for the exit, the handler (which stops the cores) runs before the loop ends.
  if (exit_handler_) exit_handler_();
  exit_code_ = code;
  stop_loop();
}

void CocoaApp::stop_loop() {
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

void CocoaApp::set_command_handler(CommandHandler handler) { command_handler_ = std::move(handler); }
void CocoaApp::set_close_request_handler(CloseRequestHandler handler) { close_handler_ = std::move(handler); }
void CocoaApp::set_setup_hook(SetupHook hook) { setup_hook_ = std::move(hook); }
void CocoaApp::set_exit_requested_handler(std::function<void()> handler) { exit_handler_ = std::move(handler); }

void CocoaApp::start_setup() {
  // The setup hook runs beside the loop, on a task of its own, as on every desktop: the core is launched at
  // once, and the page is served and drawn without waiting behind the launch's tools.
  if (!setup_hook_) return;
  spawn_task([this](std::stop_token) {
    auto setup = setup_hook_();
    if (setup) return;
    post_to_main([this, why = setup.error()] {
      (void)std::fprintf(stderr, "Failed to setup app: %s\n", why.c_str());
      if (!exit_.claim(ExitClaim::Kind::Quit)) return;
      exit_code_ = kFatalStatus;
      stop_loop();
    });
  });
}

int CocoaApp::run(const WindowDesc& main_window) {
  baslangic_izlerini_dinle([this](const std::string& step, int64_t at_ns) {
    observe("step", {{"step", step}, {"at_ns", at_ns}});
  });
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
  // Only a claimed exit ends the loop; should anything else end it, a restart asked for from now on is
  // refused, since nothing would run it.
  (void)exit_.claim(ExitClaim::Kind::Quit);

  shutting_down().store(true);
  ilk_kare().geldi();  // a setup still waiting for the frame goes on, finds the loop gone and ends
  baslangic_izlerini_dinle({});
  for (dispatch_source_t source : sources) dispatch_source_cancel(source);
  for (auto& [label, w] : windows_) {
    w->window.delegate = nil;
    [w->window close];
  }
  windows_.clear();
  tray_.reset();
  const bool tasks_ended = tasks_.stop();
  if (exit_.restart()) backend::exec_again(own_executable(), backend::own_arguments());
  if (!tasks_ended) {
    // A task still runs: leave without running destructors under its feet.
    (void)std::fflush(nullptr);
    std::_Exit(exit_code_);
  }
  return exit_code_;
}

}  // namespace lunvar::cocoa
