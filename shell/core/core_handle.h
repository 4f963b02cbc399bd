#pragma once
// The handle spawn_core hands out: the launcher's handle plus whether the core's output reader has seen it
// end, so that a late store of an already dead core can be refused.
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

 private:
  std::shared_ptr<ChildHandle> inner_;
  std::atomic<bool> bitti_{false};
};

}  // namespace lunvar
