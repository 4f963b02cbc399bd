#include "core/core_state.h"

#include <atomic>

#include "core/core_handle.h"

namespace lunvar {

namespace {
std::atomic<bool> registered{false};
}

CoreProcess& core_process() {
  static CoreProcess state;
  return state;
}

EkCekirdekler& ek_cekirdekler() {
  static EkCekirdekler state;
  return state;
}

bool ek_cekirdekler_kayitli() { return registered.load(); }

void paylasilan_durumu_kaydet() {
  {
    std::lock_guard lock(core_process().mu);
    core_process().handle.reset();
  }
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    ek_cekirdekler().handles.clear();
  }
  registered.store(true);
}

bool cekirdegi_yerlestir(std::shared_ptr<ChildHandle> handle) {
  auto* own = dynamic_cast<CekirdekHandle*>(handle.get());
  std::lock_guard lock(core_process().mu);
  if (own != nullptr && own->bitti()) return false;
  core_process().handle = std::move(handle);
  return true;
}

std::shared_ptr<ChildHandle> cekirdegi_al() {
  std::shared_ptr<ChildHandle> taken;
  std::lock_guard lock(core_process().mu);
  taken.swap(core_process().handle);
  return taken;
}

void cekirdek_bitti(const std::shared_ptr<ChildHandle>& handle) {
  std::lock_guard lock(core_process().mu);
  if (auto* own = dynamic_cast<CekirdekHandle*>(handle.get())) own->bitti_isaretle();
  if (core_process().handle == handle) core_process().handle.reset();
}

}  // namespace lunvar
