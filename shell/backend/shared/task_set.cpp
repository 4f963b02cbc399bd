/*
 * Runs each function on its own thread and ends them together within one time limit.
 */
#include "backend/shared/task_set.h"

#include "paths/gunluk.h"

namespace lunvar::backend {

void TaskSet::spawn(std::function<void(std::stop_token)> fn) {
  std::lock_guard lock(mu_);
  if (stopped_) return;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->done->load()) {
      it = tasks_.erase(it);  // joins a thread that has already finished
    } else {
      ++it;
    }
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto board = board_;
  tasks_.push_back(Task{std::jthread([fn = std::move(fn), done, board](std::stop_token stop) {
                          fn(stop);
                          // Setting the flag under the board's mutex keeps it from falling between
                          // stop's check and its wait, which would lose the wake-up.
                          std::lock_guard done_lock(board->mu);
                          done->store(true);
                          board->cv.notify_all();
                        }),
                        done});
}

bool TaskSet::stop() {
  std::list<Task> tasks;
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
    // Taken out under the lock, so the wait below does not hold mu_ and a concurrent spawn returns
    // at once.
    tasks.swap(tasks_);
  }
  // All are asked before the wait starts, so they share one grace period.
  for (auto& t : tasks) t.thread.request_stop();
  {
    std::unique_lock lock(board_->mu);
    board_->cv.wait_for(lock, kGrace, [&] {
      for (auto& t : tasks) {
        if (!t.done->load()) return false;
      }
      return true;
    });
  }
  bool all_ended = true;
  for (auto& t : tasks) {
    if (t.done->load()) continue;  // joined when the list goes
    gunluk("[lunvar] bir arka plan görevi kapanışta durmadı; beklenmeden çıkılıyor");
    // Without this the jthread's destructor would join and block on the running task.
    t.thread.detach();
    all_ended = false;
  }
  return all_ended;
}

}  // namespace lunvar::backend
