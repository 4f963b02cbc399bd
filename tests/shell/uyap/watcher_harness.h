#pragma once
// The watcher on the in-memory backend and a virtual clock, talking to a stand-in core on loopback.
// The test thread plays the main thread: `poll()` lets exactly one poll happen and runs the main-thread work
// it posts, returning once the watcher sleeps again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/agent_port.h"
#include "fake_core.h"
#include "runtime/clock.h"
#include "uyap/watcher.h"

namespace lunvar::testing {

inline constexpr Millis kPoll{2000};
inline constexpr const char* kNoticePath = "/uyap/pencere";
inline constexpr const char* kAckPath = "/pencere/one-getir/temizle";

// Points HOME at a fresh folder (the window's data folder is made under it) and sets MRV_GOZLEM as asked,
// restoring both afterwards.
class Environment {
 public:
  explicit Environment(std::optional<std::string> gozlem = std::nullopt) {
    old_home_ = read("HOME");
    old_gozlem_ = read("MRV_GOZLEM");
    std::string templ = (std::filesystem::temp_directory_path() / "uyap-test-XXXXXX").string();
    home_ = mkdtemp(templ.data());
    setenv("HOME", home_.c_str(), 1);
    set_gozlem(gozlem);
  }
  ~Environment() {
    restore("HOME", old_home_);
    restore("MRV_GOZLEM", old_gozlem_);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  static void set_gozlem(const std::optional<std::string>& value) {
    if (value) {
      setenv("MRV_GOZLEM", value->c_str(), 1);
    } else {
      unsetenv("MRV_GOZLEM");
    }
  }

 private:
  static std::optional<std::string> read(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> old_home_, old_gozlem_;
  std::string home_;
};

class WatcherHarness {
 public:
  explicit WatcherHarness(std::optional<std::string> gozlem = std::nullopt) : env(std::move(gozlem)) {
    testing_only::agent_portunu_ayarla(static_cast<uint16_t>(core.port()));
  }
  ~WatcherHarness() {
    app.stop_tasks();
    testing_only::agent_portunu_ayarla(0);
  }

  // Starts the watcher on `target` (the fake app itself unless a test wraps it) and waits until it sleeps.
  void start(AppHandle* target = nullptr) {
    spawn_uyap_watcher(target != nullptr ? *target : app);
    ASSERT_TRUE(clock.wait_for_sleepers(1));
  }

  // Two seconds pass: one poll runs to its end, with its main-thread work done.
  void poll() {
    clock.advance(kPoll);
    ASSERT_TRUE(app.pump_until([&] { return clock.sleepers() >= 1; }));
    app.pump();  // work posted without waiting, just before the watcher went back to sleep
  }

  // Ends every task (the watcher and any acknowledgement still in flight) and runs what they posted, so that
  // what has not happened by now never will.
  void settle() {
    app.stop_tasks();
    app.pump();
  }

  // A window "uyap" already on screen, made before the watcher looks.
  void open_existing_uyap(const std::string& url = "https://onceki.example/") {
    WindowDesc desc;
    desc.label = "uyap";
    desc.url = url;
    ASSERT_TRUE(app.create_window(desc).ok());
  }

  Environment env;
  FakeCore core;  // outlives the app's tasks, which may still talk to it while they stop
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
};

}  // namespace lunvar::testing
