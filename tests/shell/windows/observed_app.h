#pragma once
// The in-memory app seen through a window that counts what a subsystem asks of it: how often each window was
// shown and how many main-thread jobs have run to their end. Tests wait for those jobs instead of for time.
#include <atomic>
#include <map>
#include <mutex>

#include "backend/fake/fake_app.h"
#include "forwarding_app.h"

namespace lunvar::testing {

class ObservedApp final : public ForwardingApp {
 public:
  explicit ObservedApp(fake::FakeApp& app) : ForwardingApp(app) {}

  int shows(const std::string& label) {
    std::lock_guard lock(mu_);
    return shows_[label];
  }
  int main_jobs_done() const { return jobs_done_.load(); }

  Status show_window(const std::string& l) override {
    {
      std::lock_guard lock(mu_);
      ++shows_[l];
    }
    return inner_.show_window(l);
  }
  void run_on_main(std::function<void()> fn) override {
    inner_.run_on_main([this, fn = std::move(fn)] {
      fn();
      ++jobs_done_;
    });
  }

 private:
  std::mutex mu_;
  std::map<std::string, int> shows_;
  std::atomic<int> jobs_done_{0};
};

}  // namespace lunvar::testing
