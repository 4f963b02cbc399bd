#pragma once
// The runtime seam: everything the shell needs from the desktop, and nothing of any toolkit. Subsystems are
// written against AppHandle only; each backend (gtk, fake) implements it in one unit.
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/clock.h"
#include "runtime/launcher.h"
#include "runtime/result.h"
#include "runtime/tray.h"
#include "runtime/window.h"

namespace lunvar {

using Json = nlohmann::json;

// A shell command called by an application page through the bridge.
struct CommandCall {
  std::string window;  // label of the calling window
  std::string name;
  Json args = Json::object();
};
// Answers a call exactly once, from any thread: a JSON value, or an error text the page's promise rejects with.
using CommandReply = std::function<void(Result<Json>)>;
// Runs on the main thread for every shell command an app page calls.
using CommandHandler = std::function<void(const CommandCall&, CommandReply)>;
// Runs on the main thread when a window asks to close. Returns true to let it close.
using CloseRequestHandler = std::function<bool(const std::string& label)>;
// The setup hook: once, when the loop is ready and the configured windows exist. The desktop backend runs
// it on a task of its own beside the loop (what it needs of the desktop reaches the main thread through the
// handle, and runtime/first_frame.h tells it when the main window's first frame is on the screen); the
// in-memory backend runs it on its main thread before the loop.
using SetupHook = std::function<Status()>;

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Windows by label. Operations on a missing window fail with an error text.
  virtual bool window_exists(const std::string& label) = 0;
  virtual Status create_window(const WindowDesc& desc) = 0;
  virtual Status show_window(const std::string& label) = 0;
  virtual Status hide_window(const std::string& label) = 0;
  virtual Status focus_window(const std::string& label) = 0;
  virtual Status unminimize_window(const std::string& label) = 0;
  virtual Status close_window(const std::string& label) = 0;
  // Shown and not minimised.
  virtual Result<bool> window_visible(const std::string& label) = 0;

  virtual Status create_tray(const TraySpec& wanted) = 0;
  // Sends an event to every page that listens for it.
  virtual void emit_all(const std::string& event, const Json& payload) = 0;

  virtual Launcher& launcher() = 0;
  // Opens an address in the default browser without waiting for it; fails only when the opener program
  // cannot be started.
  virtual Status open_url(const std::string& url) = 0;

  // The per-user local application-data folder (named after the bundle identifier).
  virtual Result<std::filesystem::path> app_local_data_dir() = 0;
  // A folder or file packaged with the application's resources.
  virtual Result<std::filesystem::path> resource_path(const std::string& name) = 0;
  virtual Result<std::filesystem::path> own_executable() = 0;

  // The login item is registered with the system but never switched on or off by the shell.
  virtual bool login_item_enabled() = 0;

  virtual std::string app_version() = 0;
  virtual Clock& clock() = 0;

  // Runs `fn` on the main thread, soon; returns at once.
  virtual void run_on_main(std::function<void()> fn) = 0;
  // Starts a background task; the stop token is requested when the application shuts down.
  virtual void spawn_task(std::function<void(std::stop_token)> fn) = 0;

  // Asks the application to exit with `code`; the exit-requested handler runs first on the main thread.
  virtual void request_exit(int code) = 0;
  // Asks the application to end and start its program again; decided at once, on the calling thread. True:
  // accepted, the application ends (the exit-requested handler first) and starts again. False: a quit asked
  // for earlier wins, and the application only ends.
  [[nodiscard]] virtual bool request_restart() = 0;
};

// The part of a backend that process entry drives: registration before the loop, then the loop itself.
class Backend : public AppHandle {
 public:
  virtual void set_command_handler(CommandHandler handler) = 0;
  virtual void set_close_request_handler(CloseRequestHandler handler) = 0;
  virtual void set_setup_hook(SetupHook hook) = 0;
  virtual void set_exit_requested_handler(std::function<void()> handler) = 0;
  // Creates the configured windows, calls the setup hook, runs the event loop; returns the exit status.
  virtual int run(const WindowDesc& main_window) = 0;
};

}  // namespace lunvar
