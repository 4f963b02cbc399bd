// The backend's background tasks: each is asked to stop at the exit and waited for; none starts after it.
#include "backend/shared/task_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lunvar::backend {
namespace {

TEST(TaskSet, StopAsksEveryRunningTaskToStopAndWaitsForItsEnd) {
  TaskSet tasks;
  std::atomic<int> ended{0};
  std::mutex mu;
  std::condition_variable started_cv;
  int started = 0;
  for (int i = 0; i < 3; ++i) {
    tasks.spawn([&](std::stop_token stop) {
      {
        std::lock_guard lock(mu);
        ++started;
        started_cv.notify_all();
      }
      std::mutex wait_mu;
      std::condition_variable_any cv;
      std::unique_lock lock(wait_mu);
      cv.wait(lock, stop, [] { return false; });  // until asked to stop
      ++ended;
    });
  }
  {
    std::unique_lock lock(mu);
    started_cv.wait(lock, [&] { return started == 3; });
  }
  EXPECT_EQ(ended.load(), 0);
  EXPECT_TRUE(tasks.stop());
  EXPECT_EQ(ended.load(), 3);
}

TEST(TaskSet, NothingStartsOnceTheSetHasStopped) {
  TaskSet tasks;
  EXPECT_TRUE(tasks.stop());
  std::atomic<bool> ran{false};
  tasks.spawn([&](std::stop_token) { ran = true; });
  EXPECT_TRUE(tasks.stop());
  EXPECT_FALSE(ran.load());
}

}  // namespace
}  // namespace lunvar::backend
