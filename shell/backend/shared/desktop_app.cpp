#include "backend/shared/desktop_app.h"

#include <cstdio>
#include <cstdlib>

#include "backend/posix/posix_paths.h"
#include "backend/shared/restart_exec.h"
#include "backend/shared/window_policy.h"
#include "config/version.h"
#include "runtime/first_frame.h"
#include "runtime/startup_marks.h"

namespace lunvar::backend {

DesktopApp::DesktopApp(std::unique_ptr<Launcher> launcher) : launcher_(std::move(launcher)) {}

Result<std::filesystem::path> DesktopApp::app_local_data_dir() { return posix::app_local_data_dir(); }
Result<std::filesystem::path> DesktopApp::resource_path(const std::string& name) { return posix::resource_path(name); }
Result<std::filesystem::path> DesktopApp::own_executable() { return posix::own_executable(); }
std::string DesktopApp::app_version() { return std::string(config::surum()); }

void DesktopApp::spawn_task(std::function<void(std::stop_token)> fn) {
  if (loop_over()) return;  // nothing would stop it any more
  tasks_.spawn(std::move(fn));
}

void DesktopApp::run_command(const CommandCall& call, const CommandReply& reply) {
  observe("command", {{"window", call.window}, {"name", call.name}});
  if (!command_handler_) {
    reply(err("command " + call.name + " not found"));
    return;
  }
  command_handler_(call, reply);
}

bool DesktopApp::close_requested(const std::string& label) {
  const bool allow = close_allowed(close_handler_, label);
  observe("close-request", {{"label", label}, {"allowed", allow}});
  return allow;
}

TraySpec DesktopApp::observed_tray(const TraySpec& wanted) {
  TraySpec wrapped = wanted;
  wrapped.on_item = [this, on_item = wanted.on_item](const std::string& id) {
    observe("tray", {{"id", id}});
    if (on_item) on_item(id);
  };
  return wrapped;
}

void DesktopApp::observe(const std::string& what, const Json& detail) {
  if (observer_) observer_(what, detail);
}

void DesktopApp::request_exit(int code) {
  // Claimed at once, like a restart: of a quit and a restart, the one asked for first wins.
  if (exit_.claim(ExitClaim::Kind::Quit)) post([this, code] { run_exit(code); });
}

bool DesktopApp::request_restart() {
  // Decided here, on the calling thread: a quit that claimed the exit first (its exit under way, or the loop
  // over) wins, and the app ends without starting again. The caller, an update task, cannot wait for the
  // main thread to decide, since the exit joins it there. The claim is never given back, so the exit runs
  // once, for the winner: only a claim ends the loop, and the posted exit always runs.
  if (!exit_.claim(ExitClaim::Kind::Restart)) return false;
  post([this] { run_exit(0); });
  return true;
}

void DesktopApp::run_exit(int code) {
  observe("exit-requested", {{"code", code}});
  // Whatever asked for the exit, the handler (which stops the cores) runs before the loop ends.
  if (exit_handler_) exit_handler_();
  exit_code_ = code;
  end_loop();
}

void DesktopApp::observe_steps() {
  baslangic_izlerini_dinle([this](const std::string& step, int64_t at_ns) {
    observe("step", {{"step", step}, {"at_ns", at_ns}});
  });
}

void DesktopApp::start_setup() {
  if (!setup_hook_) return;
  spawn_task([this](std::stop_token) {
    auto setup = setup_hook_();
    if (setup) return;
    post([this, why = setup.error()] {
      (void)std::fprintf(stderr, "Failed to setup app: %s\n", why.c_str());
      if (!exit_.claim(ExitClaim::Kind::Quit)) return;
      exit_code_ = kFatalStatus;
      end_loop();
    });
  });
}

void DesktopApp::loop_returned() {
  (void)exit_.claim(ExitClaim::Kind::Quit);
  ilk_kare().geldi();  // a setup still waiting for the frame goes on, finds the loop gone and ends
  baslangic_izlerini_dinle({});
}

int DesktopApp::finish() {
  const bool tasks_ended = tasks_.stop();
  if (exit_.restart()) exec_again(own_executable(), own_arguments());
  if (!tasks_ended) {
    // A task still runs: leave without running destructors under its feet.
    (void)std::fflush(nullptr);
    std::_Exit(exit_code_);
  }
  return exit_code_;
}

}  // namespace lunvar::backend
