/*
 * Keeps windows, tray, events and opened addresses in plain members and plays the desktop's main
 * loop with a queue of functions. Work for the main thread enters through run_on_main and is taken
 * out by run(), or by pump() when a test's own thread plays the main thread. The mutex mu_ guards
 * the records and the queue, and is released before a queued job or a stored handler is called, so
 * these may call back into the app. An exit travels through the same queue, so work queued before
 * it runs first.
 */
#include "backend/fake/fake_app.h"

namespace lunvar::fake {

FakeApp::FakeApp(Clock& clock, Launcher& launcher) : clock_(clock), launcher_(launcher) {}

// The references bind to what the owned pointers hold, so both pointers must be non-null. This
// relies on the owned members being declared before the references, because members are
// initialised in declaration order.
FakeApp::FakeApp(std::unique_ptr<Clock> clock, std::unique_ptr<Launcher> launcher)
    : owned_clock_(std::move(clock)),
      owned_launcher_(std::move(launcher)),
      clock_(*owned_clock_),
      launcher_(*owned_launcher_) {}

// Joins the tasks while the mutex, queue and records they may use still exist.
FakeApp::~FakeApp() { stop_tasks(); }

// Runs fn with mu_ held. The mutex is not recursive, so fn may change the window it is given but
// must not call a method of the app that locks.
Status FakeApp::with_window(const std::string& label, const std::function<void(FakeWindow&)>& fn) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return err("pencere yok: " + label);
  fn(it->second);
  return {};
}

bool FakeApp::window_exists(const std::string& label) {
  std::lock_guard lock(mu_);
  return windows_.contains(label);
}

Status FakeApp::create_window(const WindowDesc& desc) {
  std::lock_guard lock(mu_);
  if (windows_.contains(desc.label)) return err("a window labelled " + desc.label + " already exists");
  // The last two values are minimized and focused: a new window starts with neither, even when
  // desc asks for it to be visible.
  windows_[desc.label] = FakeWindow{desc, desc.visible, false, false};
  return {};
}

Status FakeApp::show_window(const std::string& label) {
  return with_window(label, [](FakeWindow& w) { w.visible = true; });
}

Status FakeApp::hide_window(const std::string& label) {
  return with_window(label, [](FakeWindow& w) {
    w.visible = false;
    w.focused = false;
  });
}

Status FakeApp::focus_window(const std::string& label) {
  return with_window(label, [](FakeWindow& w) { w.focused = true; });
}

Status FakeApp::unminimize_window(const std::string& label) {
  return with_window(label, [](FakeWindow& w) { w.minimized = false; });
}

Status FakeApp::close_window(const std::string& label) {
  std::lock_guard lock(mu_);
  if (windows_.erase(label) == 0) return err("pencere yok: " + label);
  return {};
}

Result<bool> FakeApp::window_visible(const std::string& label) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return err("pencere yok: " + label);
  // A window that is shown and then minimised answers false here, although its visible flag stays
  // true; unminimize_window makes it answer true again.
  return it->second.visible && !it->second.minimized;
}

Status FakeApp::create_tray(const TraySpec& wanted) {
  std::lock_guard lock(mu_);
  if (!tray_error.empty()) return err(tray_error);
  tray_ = wanted;
  return {};
}

void FakeApp::emit_all(const std::string& event, const Json& payload) {
  std::lock_guard lock(mu_);
  events_.push_back({event, payload});
}

Status FakeApp::open_url(const std::string& url) {
  std::lock_guard lock(mu_);
  if (!open_error.empty()) return err(open_error);
  opened_.push_back(url);
  return {};
}

Result<std::filesystem::path> FakeApp::app_local_data_dir() {
  if (!data_dir) return err("uygulama veri klasörü bulunamadı");
  return *data_dir;
}

Result<std::filesystem::path> FakeApp::resource_path(const std::string& name) {
  if (!resource_dir) return err("kaynak klasörü yok");
  return *resource_dir / name;
}

Result<std::filesystem::path> FakeApp::own_executable() {
  if (!executable) return err("çalıştırılabilir dosya yolu bilinmiyor");
  return *executable;
}

std::string FakeApp::app_version() { return version; }

void FakeApp::run_on_main(std::function<void()> fn) {
  std::lock_guard lock(mu_);
  main_queue_.push_back(std::move(fn));
  cv_.notify_all();
}

void FakeApp::spawn_task(std::function<void(std::stop_token)> fn) {
  std::lock_guard lock(mu_);
  // Each function gets its own thread, which starts at once; std::jthread passes its stop token as
  // the argument.
  tasks_.emplace_back(std::move(fn));
}

// The flag is set at once, so a later request_restart is refused, while the exit code is set only
// when the queued job runs. mu_ is released in between because run_on_main takes it again.
void FakeApp::request_exit(int code) {
  {
    std::lock_guard lock(mu_);
    exit_requested_ = true;
  }
  // The exit-requested handler runs on the main thread before the loop ends.
  run_on_main([this, code] {
    if (exit_handler_) exit_handler_();
    std::lock_guard lock(mu_);
    exit_code_ = code;
    cv_.notify_all();
  });
}

// Also answers false to a second call, since the first one sets exit_requested_ through
// request_exit.
bool FakeApp::request_restart() {
  {
    std::lock_guard lock(mu_);
    // A quit asked for first wins: the app ends and does not start again.
    if (exit_requested_) return false;
    restart_ = true;
  }
  // Called after the lock has ended, because request_exit locks mu_ itself.
  request_exit(0);
  return true;
}

void FakeApp::set_command_handler(CommandHandler handler) { command_handler_ = std::move(handler); }
void FakeApp::set_close_request_handler(CloseRequestHandler handler) { close_handler_ = std::move(handler); }
void FakeApp::set_setup_hook(SetupHook hook) { setup_hook_ = std::move(hook); }
void FakeApp::set_exit_requested_handler(std::function<void()> handler) { exit_handler_ = std::move(handler); }

int FakeApp::run(const WindowDesc& main_window) {
  // The early returns with 101 come before the loop, so no queued work runs and exit_code_ stays
  // unset.
  if (auto made = create_window(main_window); !made) return 101;
  if (setup_hook_) {
    if (auto setup = setup_hook_(); !setup) {
      (void)fprintf(stderr, "Failed to setup app: %s\n", setup.error().c_str());
      return 101;
    }
  }
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [&] { return !main_queue_.empty() || exit_code_.has_value(); });
      // An exit code alone does not end the loop: the queue must be empty too. With the code set
      // and two jobs left, both run, and so does whatever they queue, before the break.
      if (main_queue_.empty()) break;
      job = std::move(main_queue_.front());
      main_queue_.pop_front();
    }
    job();
  }
  // The tasks are joined after the loop has ended, so work they queue while stopping is not run by
  // this call.
  stop_tasks();
  int code = 0;
  bool restart = false;
  {
    std::lock_guard lock(mu_);
    // The loop ends only with an empty queue and a satisfied wait, so the code is certain to hold
    // a value here.
    code = *exit_code_;
    restart = restart_;
  }
  // A restart runs the program again, like the desktop's; returning means it could not.
  if (restart && restarter) restarter();
  return code;
}

void FakeApp::pump() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(mu_);
      if (main_queue_.empty()) return;
      job = std::move(main_queue_.front());
      main_queue_.pop_front();
    }
    job();
  }
}

// The limit is measured on the real steady clock, not on clock_, so a virtual clock that stands
// still cannot make this wait forever. The queue is pumped and done() checked at least once, even
// with a limit of zero.
bool FakeApp::pump_until(const std::function<bool()>& done, std::chrono::milliseconds real_limit) {
  const auto give_up = std::chrono::steady_clock::now() + real_limit;
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::unique_lock lock(mu_);
    // The wait ends after 5 ms even without new work, so a condition that a task fulfils without
    // queueing anything is still noticed.
    cv_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !main_queue_.empty(); });
  }
}

std::future<Result<Json>> FakeApp::call(const std::string& window, const std::string& name, Json args) {
  auto promise = std::make_shared<std::promise<Result<Json>>>();
  auto future = promise->get_future();
  // A promise throws when it is set twice; the flag lets the first reply count and drops later
  // ones. Both are shared because the reply may be copied and may outlive this call.
  auto answered = std::make_shared<std::once_flag>();
  CommandReply reply = [promise, answered](Result<Json> r) {
    std::call_once(*answered, [&] { promise->set_value(std::move(r)); });
  };
  if (!command_handler_) {
    reply(err("command " + name + " not found"));
  } else {
    command_handler_(CommandCall{window, name, std::move(args)}, reply);
  }
  return future;
}

// An unknown label answers false without asking the handler. With no handler set, the close is
// allowed.
bool FakeApp::request_close(const std::string& label) {
  if (!window_exists(label)) return false;
  const bool allow = close_handler_ ? close_handler_(label) : true;
  if (allow) (void)close_window(label);
  return allow;
}

void FakeApp::fire_tray_item(const std::string& id) {
  // The callback is copied out under the lock and called after it, so a tray action may show
  // windows or request an exit without deadlocking on mu_.
  std::function<void(const std::string&)> on_item;
  {
    std::lock_guard lock(mu_);
    if (tray_) on_item = tray_->on_item;
  }
  if (on_item) on_item(id);
}

void FakeApp::minimize(const std::string& label) {
  (void)with_window(label, [](FakeWindow& w) { w.minimized = true; });
}

// The threads are moved out under the lock but joined outside it, since a task may need mu_ to
// finish. All are asked to stop before the first join, so they wind down side by side. A second
// call finds an empty list and does nothing.
void FakeApp::stop_tasks() {
  std::vector<std::jthread> tasks;
  {
    std::lock_guard lock(mu_);
    tasks.swap(tasks_);
  }
  for (auto& t : tasks) t.request_stop();
  tasks.clear();  // joins
}

// Returns a copy, which does not follow later changes to the window.
std::optional<FakeWindow> FakeApp::window(const std::string& label) {
  std::lock_guard lock(mu_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::optional<TraySpec> FakeApp::tray() {
  std::lock_guard lock(mu_);
  return tray_;
}

std::vector<EmittedEvent> FakeApp::events() {
  std::lock_guard lock(mu_);
  return events_;
}

std::vector<std::string> FakeApp::opened_urls() {
  std::lock_guard lock(mu_);
  return opened_;
}

std::optional<int> FakeApp::exit_code() {
  std::lock_guard lock(mu_);
  return exit_code_;
}

bool FakeApp::restart_requested() {
  std::lock_guard lock(mu_);
  return restart_;
}

}  // namespace lunvar::fake
