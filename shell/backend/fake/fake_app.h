#pragma once
// The in-memory backend: a first-class implementation of the seam for tests and for running the shell
// without a desktop. It records every window, tray, event and open call, lets a test fire tray items, close
// requests and page commands, and runs on whatever clock it is given (a virtual one in tests).
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/app_handle.h"

namespace lunvar::fake {

struct FakeWindow {
  WindowDesc desc;
  bool visible = false;
  bool minimized = false;
  bool focused = false;
};

struct EmittedEvent {
  std::string name;
  Json payload;
};

class FakeApp final : public Backend {
 public:
  // `clock` and `launcher` must outlive the app.
  FakeApp(Clock& clock, Launcher& launcher);
  // Owns its clock and launcher (running the shell without a desktop).
  FakeApp(std::unique_ptr<Clock> clock, std::unique_ptr<Launcher> launcher);
  ~FakeApp() override;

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
  Launcher& launcher() override { return launcher_; }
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
  // Creates the main window, runs the setup hook, then serves main-thread work until an exit is requested.
  int run(const WindowDesc& main_window) override;

  // --- For tests (call from the test's thread, which plays the main thread unless run() is running)
  // Runs queued main-thread work until the queue is empty.
  void pump();
  // Pumps until `done` holds or `real_limit` passes; returns `done()`.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds real_limit = std::chrono::seconds(20));
  // A page in `window` calls a shell command; the future holds the reply once it arrives (pump meanwhile).
  std::future<Result<Json>> call(const std::string& window, const std::string& name, Json args = Json::object());
  // The window's close button; answers whether the window closed.
  bool request_close(const std::string& label);
  void fire_tray_item(const std::string& id);
  void minimize(const std::string& label);
  // Requests every task's stop and joins them.
  void stop_tasks();

  std::optional<FakeWindow> window(const std::string& label);
  std::optional<TraySpec> tray();
  std::vector<EmittedEvent> events();
  std::vector<std::string> opened_urls();
  std::optional<int> exit_code();
  bool restart_requested();

  // Test settings.
  std::string open_error;                           // open_url fails with this text when set
  std::optional<std::filesystem::path> data_dir;    // app_local_data_dir; unset: fails
  std::optional<std::filesystem::path> resource_dir;
  std::optional<std::filesystem::path> executable;
  std::string version = "1.2.175";
  std::string tray_error;                           // create_tray fails with this text when set
  // Run by run() at its end when a restart was requested (the process is replaced; see fake_restart.h).
  std::function<void()> restarter;

 private:
  Status with_window(const std::string& label, const std::function<void(FakeWindow&)>& fn);

  std::unique_ptr<Clock> owned_clock_;
  std::unique_ptr<Launcher> owned_launcher_;
  Clock& clock_;
  Launcher& launcher_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::string, FakeWindow> windows_;
  std::optional<TraySpec> tray_;
  std::vector<EmittedEvent> events_;
  std::vector<std::string> opened_;
  std::deque<std::function<void()>> main_queue_;
  std::vector<std::jthread> tasks_;
  std::optional<int> exit_code_;
  bool restart_ = false;
  bool exit_requested_ = false;
  CommandHandler command_handler_;
  CloseRequestHandler close_handler_;
  SetupHook setup_hook_;
  std::function<void()> exit_handler_;
};

}  // namespace lunvar::fake
