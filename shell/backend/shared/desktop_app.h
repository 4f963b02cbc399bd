#pragma once
// What every desktop backend does the same way around its toolkit: the registered handlers, the command
// dispatch and the history observer, background tasks, the exit and restart claims and their order, the
// setup hook on a task of its own, the end of the run, and the facilities that come from POSIX. A backend
// derives from it and adds the windows, the tray and its event loop; it tells this part how to reach its main
// thread and how to end its loop.
#include <functional>
#include <memory>
#include <string>

#include "backend/shared/task_set.h"
#include "runtime/app_handle.h"
#include "runtime/exit_claim.h"

namespace lunvar::backend {

// Something the backend did, for the test hook's history: what, and details.
using Observer = std::function<void(const std::string& what, const Json& detail)>;

class DesktopApp : public Backend {
 public:
  ~DesktopApp() override = default;

  // --- AppHandle, the same on every desktop
  Launcher& launcher() override { return *launcher_; }
  Result<std::filesystem::path> app_local_data_dir() override;
  Result<std::filesystem::path> resource_path(const std::string& name) override;
  Result<std::filesystem::path> own_executable() override;
  std::string app_version() override;
  Clock& clock() override { return clock_; }
  void run_on_main(std::function<void()> fn) override { post(std::move(fn)); }
  void spawn_task(std::function<void(std::stop_token)> fn) override;
  void request_exit(int code) override;
  bool request_restart() override;

  // --- Backend registration
  void set_command_handler(CommandHandler handler) override { command_handler_ = std::move(handler); }
  void set_close_request_handler(CloseRequestHandler handler) override { close_handler_ = std::move(handler); }
  void set_setup_hook(SetupHook hook) override { setup_hook_ = std::move(hook); }
  void set_exit_requested_handler(std::function<void()> handler) override { exit_handler_ = std::move(handler); }

  // --- Inside the backend (main thread only)
  // A shell command from an app page, through the registered command handler.
  void run_command(const CommandCall& call, const CommandReply& reply);
  // The user's close of window `label`: whether it may close (the close handler decides).
  bool close_requested(const std::string& label);
  // Wraps the tray's item handler so that every choice is observed first.
  TraySpec observed_tray(const TraySpec& wanted);
  void set_observer(Observer observer) { observer_ = std::move(observer); }
  void observe(const std::string& what, const Json& detail);

 protected:
  explicit DesktopApp(std::unique_ptr<Launcher> launcher);

  // Runs `fn` on the main thread soon, never inline.
  virtual void post(std::function<void()> fn) = 0;
  // Whether the event loop has ended (no task starts any more).
  virtual bool loop_over() = 0;
  // Main thread: makes the running event loop return; nothing when it is not running.
  virtual void end_loop() = 0;

  // Before the loop: the start-up's marks so far, and those to come, reach the observer.
  void observe_steps();
  // Starts the setup hook on a task of its own, as soon as the loop is about to run: the core is launched at
  // once, and the page is served and drawn without waiting behind the launch's tools. A failure ends the
  // loop with status 101.
  void start_setup();
  // Right after the loop returned: only a claimed exit ends the loop; should anything else end it, a restart
  // asked for from now on is refused, since nothing would run it. Waiters for the first frame go on, and the
  // start-up's marks no longer reach the observer.
  void loop_returned();
  // Last, after the backend has put its windows and tray away: stops the tasks, starts the program again
  // when a restart won, and returns the exit status (leaving at once when a task would not stop).
  int finish();
  // For a backend's destructor when run() never finished: the tasks stop before the backend's parts go.
  void stop_tasks() { (void)tasks_.stop(); }

  static constexpr int kFatalStatus = 101;

 private:
  // Main thread, once, for whichever quit or restart claimed the exit: the exit-requested handler, then the
  // loop's end.
  void run_exit(int code);

  SteadyClock clock_;
  std::unique_ptr<Launcher> launcher_;
  CommandHandler command_handler_;
  CloseRequestHandler close_handler_;
  SetupHook setup_hook_;
  std::function<void()> exit_handler_;
  Observer observer_;
  TaskSet tasks_;
  int exit_code_ = 0;
  ExitClaim exit_;
};

}  // namespace lunvar::backend
