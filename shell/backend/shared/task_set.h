#pragma once
// The backend's background tasks: each on a thread of its own with a stop token, asked to stop at the exit
// and waited for a bounded time. Finished flags and wake-ups go through a shared board, never through the
// set, so that a task the exit had to leave behind touches nothing that is gone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace lunvar::backend {

class TaskSet {
 public:
  // How long stop() waits for the tasks after asking them to stop.
  static constexpr auto kGrace = std::chrono::seconds(5);

  TaskSet() = default;
  TaskSet(const TaskSet&) = delete;
  TaskSet& operator=(const TaskSet&) = delete;
  ~TaskSet() { (void)stop(); }

  // Starts `fn` on a thread of its own, unless the set has been stopped (nothing would stop it any more).
  // Joins the threads of tasks that have finished.
  void spawn(std::function<void(std::stop_token)> fn);
  // Asks every task to stop, waits up to kGrace, leaves behind (detached, logged) those still running;
  // whether all of them ended. Later spawns are refused.
  bool stop();

 private:
  struct Task {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  struct Board {
    std::mutex mu;
    std::condition_variable cv;
  };
  std::mutex mu_;
  bool stopped_ = false;
  std::list<Task> tasks_;
  std::shared_ptr<Board> board_ = std::make_shared<Board>();
};

}  // namespace lunvar::backend
