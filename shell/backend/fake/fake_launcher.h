#pragma once
// An in-memory launcher: records every spawn and lets a test feed each child's events.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/launcher.h"

namespace lunvar::fake {

// The first made-up process id. Made-up ids lie far above any id a kernel hands out (Linux stops below
// 4,194,304, macOS below 100,000) and below the sign bit, so one that reaches a real tool (`kill`, `pkill -P`)
// names no process on the machine and is never read as a process group.
constexpr int kIlkSahtePid = 2'000'000'000;

class FakeChild final : public ChildHandle, public ProcessEvents {
 public:
  explicit FakeChild(int pid) : pid_(pid) {}
  int pid() const override { return pid_; }
  Status kill() override;
  std::optional<ProcessEvent> next() override;

  void push(ProcessEvent e);  // a test feeds events; Terminated closes the stream after it is read
  void close();               // closes the stream without a termination
  bool killed();

 private:
  int pid_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<ProcessEvent> queue_;
  bool closed_ = false;
  bool killed_ = false;
};

class FakeLauncher final : public Launcher {
 public:
  Result<std::string> sidecar_path(const std::string& name) override;
  Result<SpawnedChild> spawn(const SpawnSpec& wanted) override;

  std::string missing_error;  // when set, sidecar_path fails with it
  std::string spawn_error;    // when set, spawn fails with it
  // When set, runs inside spawn once the child exists and before spawn returns: a test holds a launch
  // there, the process started and its launcher not yet back.
  std::function<void()> after_spawn;
  std::vector<SpawnSpec> spawns();
  std::vector<std::shared_ptr<FakeChild>> children();

 private:
  std::mutex mu_;
  std::vector<SpawnSpec> spawns_;
  std::vector<std::shared_ptr<FakeChild>> children_;
  int next_pid_ = kIlkSahtePid;
};

}  // namespace lunvar::fake
