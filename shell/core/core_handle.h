#pragma once
// The handle spawn_core hands out: the launcher's handle plus whether the core's output reader has seen it
// end, so that a late store of an already dead core can be refused, and whether the shell stopped it on
// purpose, so that its end is not reported as the core having died.
#include <atomic>
#include <memory>

#include "runtime/launcher.h"

namespace lunvar {

class CekirdekHandle final : public ChildHandle {
 public:
  explicit CekirdekHandle(std::shared_ptr<ChildHandle> inner) : inner_(std::move(inner)) {}
  int pid() const override { return inner_->pid(); }
  Status kill() override { return inner_->kill(); }

  // Set by the output reader under the CoreProcess lock.
  bool bitti() const { return bitti_.load(); }
  void bitti_isaretle() { bitti_.store(true); }

  // Set before the shell ends the core itself (a quit, the stop before an update's swap).
  bool durduruldu() const { return durduruldu_.load(); }
  void durduruldu_isaretle() { durduruldu_.store(true); }

 private:
  std::shared_ptr<ChildHandle> inner_;
  std::atomic<bool> bitti_{false};
  std::atomic<bool> durduruldu_{false};
};

}  // namespace lunvar
