#include "core/core_state.h"

#include <atomic>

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

}  // namespace lunvar
