/*
 * Gives tests a pass-through layer around an existing app object. Code under test receives the
 * wrapper, and each call goes straight to the wrapped object with the same arguments and hands
 * back that object's result. A derived class overrides a method to record or alter a call, and can
 * still reach the real behaviour through the protected reference. The wrapper adds no state,
 * locking or threads of its own.
 */
#pragma once
// An AppHandle that hands every call to another one. Tests derive from it and override only the calls they
// want to change or watch.
#include "runtime/app_handle.h"

namespace lunvar::testing {

class ForwardingApp : public AppHandle {
 public:
  // Only a reference is kept, so the wrapped app must outlive this object.
  explicit ForwardingApp(AppHandle& inner) : inner_(inner) {}

  bool window_exists(const std::string& l) override { return inner_.window_exists(l); }
  Status create_window(const WindowDesc& d) override { return inner_.create_window(d); }
  Status show_window(const std::string& l) override { return inner_.show_window(l); }
  Status hide_window(const std::string& l) override { return inner_.hide_window(l); }
  Status focus_window(const std::string& l) override { return inner_.focus_window(l); }
  Status unminimize_window(const std::string& l) override { return inner_.unminimize_window(l); }
  Status close_window(const std::string& l) override { return inner_.close_window(l); }
  Result<bool> window_visible(const std::string& l) override { return inner_.window_visible(l); }
  Status create_tray(const TraySpec& s) override { return inner_.create_tray(s); }
  void emit_all(const std::string& e, const Json& p) override { inner_.emit_all(e, p); }
  // The caller gets the wrapped app's own launcher, so later calls on it bypass this wrapper. To
  // watch launches, override this method and return another launcher.
  Launcher& launcher() override { return inner_.launcher(); }
  Status open_url(const std::string& u) override { return inner_.open_url(u); }
  Result<std::filesystem::path> app_local_data_dir() override { return inner_.app_local_data_dir(); }
  Result<std::filesystem::path> resource_path(const std::string& n) override { return inner_.resource_path(n); }
  Result<std::filesystem::path> own_executable() override { return inner_.own_executable(); }
  bool login_item_enabled() override { return inner_.login_item_enabled(); }
  std::string app_version() override { return inner_.app_version(); }
  Clock& clock() override { return inner_.clock(); }
  void run_on_main(std::function<void()> fn) override { inner_.run_on_main(std::move(fn)); }
  // The callable arrives by value and is moved on, which spares a second copy of its captures.
  void spawn_task(std::function<void(std::stop_token)> fn) override { inner_.spawn_task(std::move(fn)); }
  void request_exit(int code) override { inner_.request_exit(code); }
  bool request_restart() override { return inner_.request_restart(); }

 protected:
  AppHandle& inner_;
};

}  // namespace lunvar::testing
