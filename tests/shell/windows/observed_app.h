#pragma once
// The in-memory app seen through a window that counts what a subsystem asks of it: how often each window was
// shown and how many main-thread jobs have run to their end. Tests wait for those jobs instead of for time.
#include <atomic>
#include <map>
#include <mutex>

#include "backend/fake/fake_app.h"

namespace lunvar::testing {

class ObservedApp final : public AppHandle {
 public:
  explicit ObservedApp(fake::FakeApp& app) : app_(app) {}

  int shows(const std::string& label) {
    std::lock_guard lock(mu_);
    return shows_[label];
  }
  int main_jobs_done() const { return jobs_done_.load(); }

  bool window_exists(const std::string& l) override { return app_.window_exists(l); }
  Status create_window(const WindowDesc& d) override { return app_.create_window(d); }
  Status show_window(const std::string& l) override {
    {
      std::lock_guard lock(mu_);
      ++shows_[l];
    }
    return app_.show_window(l);
  }
  Status hide_window(const std::string& l) override { return app_.hide_window(l); }
  Status focus_window(const std::string& l) override { return app_.focus_window(l); }
  Status unminimize_window(const std::string& l) override { return app_.unminimize_window(l); }
  Status close_window(const std::string& l) override { return app_.close_window(l); }
  Result<bool> window_visible(const std::string& l) override { return app_.window_visible(l); }
  Status create_tray(const TraySpec& s) override { return app_.create_tray(s); }
  void emit_all(const std::string& e, const Json& p) override { app_.emit_all(e, p); }
  Launcher& launcher() override { return app_.launcher(); }
  Status open_url(const std::string& u) override { return app_.open_url(u); }
  Result<std::filesystem::path> app_local_data_dir() override { return app_.app_local_data_dir(); }
  Result<std::filesystem::path> resource_path(const std::string& n) override { return app_.resource_path(n); }
  Result<std::filesystem::path> own_executable() override { return app_.own_executable(); }
  bool login_item_enabled() override { return app_.login_item_enabled(); }
  std::string app_version() override { return app_.app_version(); }
  Clock& clock() override { return app_.clock(); }
  void run_on_main(std::function<void()> fn) override {
    app_.run_on_main([this, fn = std::move(fn)] {
      fn();
      ++jobs_done_;
    });
  }
  void spawn_task(std::function<void(std::stop_token)> fn) override { app_.spawn_task(std::move(fn)); }
  void request_exit(int code) override { app_.request_exit(code); }
  void request_restart() override { app_.request_restart(); }

 private:
  fake::FakeApp& app_;
  std::mutex mu_;
  std::map<std::string, int> shows_;
  std::atomic<int> jobs_done_{0};
};

}  // namespace lunvar::testing
