#pragma once
// The main window's first frame on the screen, for the start-up steps that need not come before it: they wait
// for it, so that the page has the main thread and the processor to itself until the lawyer sees the window.
// A backend that draws says, before its loop, that a frame is to come, and when it came; a backend that
// draws nothing says nothing, and nobody waits. Process-wide, like the one main window; safe from any thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lunvar {

class IlkKare {
 public:
  // The backend will draw the main window: waiters wait for its first frame from now on.
  void bekleniyor() {
    std::lock_guard lock(mu_);
    beklenen_ = true;
  }
  // The first frame is on the screen, or will not come (the exit): every waiter goes on.
  void geldi() {
    std::lock_guard lock(mu_);
    geldi_ = true;
    cv_.notify_all();
  }
  // Returns once the frame has come, at once when none is expected, and after `sinir` at the latest (a
  // window that nothing shows must not hold the start-up back for ever). Never to be called on the thread
  // that draws the frame.
  void bekle(std::chrono::milliseconds sinir) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, sinir, [this] { return !beklenen_ || geldi_; });
  }
  // For tests: back to nothing expected.
  void sifirla() {
    std::lock_guard lock(mu_);
    beklenen_ = false;
    geldi_ = false;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool beklenen_ = false;
  bool geldi_ = false;
};

inline IlkKare& ilk_kare() {
  static IlkKare kare;
  return kare;
}

}  // namespace lunvar
