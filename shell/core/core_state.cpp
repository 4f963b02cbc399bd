/*
 * Keeps the handle of the running core, the list of extra cores and the flag that the shell is
 * exiting. A launch stores its handle, the output reader clears it when the core ends, and a stop
 * takes it out. The handle and the exit flag share one mutex, so each store falls wholly before or
 * after the start of the exit. The stop signal has a mutex of its own, and the two are never held
 * together.
 */
#include "core/core_state.h"

#include <atomic>

#include "core/core_handle.h"
#include "core/process_tools.h"

namespace lunvar {

namespace {
std::atomic<bool> registered{false};
bool cikis = false;  // guarded by core_process().mu, so that a store and the exit's stop never cross
std::mutex isaret_mu;
std::stop_source cikis_kaynagi;  // guarded by isaret_mu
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
  // Set last, so whoever sees true finds both states already emptied.
  registered.store(true);
}

bool cekirdegi_yerlestir(std::shared_ptr<ChildHandle> handle) {
  // Null for an empty handle or another handle type; such a handle skips the ended check.
  auto* own = dynamic_cast<CekirdekHandle*>(handle.get());
  {
    std::lock_guard lock(core_process().mu);
    if (!cikis) {
      // cekirdek_bitti marks the end under this same lock: a core marked earlier is refused here,
      // one that ends later is cleared from the slot there.
      if (own != nullptr && own->bitti()) return false;
      core_process().handle = std::move(handle);
      return true;
    }
  }
  // Outside the lock: the helpers are ended by a tool.
  if (handle) {
    cocuklarini_bitir(static_cast<uint32_t>(handle->pid()));
    (void)handle->kill();
  }
  return false;
}

void cikisi_baslat() {
  {
    std::lock_guard lock(core_process().mu);
    cikis = true;
  }
  // The flag is already set here, so code woken by the stop signal finds cikis_basladi true.
  std::lock_guard lock(isaret_mu);
  cikis_kaynagi.request_stop();
}

bool cikis_basladi() {
  std::lock_guard lock(core_process().mu);
  return cikis;
}

std::stop_token cikis_isareti() {
  std::lock_guard lock(isaret_mu);
  return cikis_kaynagi.get_token();
}

namespace testing_only {
void cikisi_sifirla() {
  {
    std::lock_guard lock(core_process().mu);
    cikis = false;
  }
  std::lock_guard lock(isaret_mu);
  // A stop request cannot be withdrawn, so a new source replaces the old; tokens given out earlier
  // stay stopped.
  cikis_kaynagi = std::stop_source();
}
}  // namespace testing_only

std::shared_ptr<ChildHandle> cekirdegi_al() {
  std::shared_ptr<ChildHandle> taken;
  std::lock_guard lock(core_process().mu);
  // The swap under the lock gives the handle to one caller; a second gets an empty pointer.
  taken.swap(core_process().handle);
  return taken;
}

void cekirdek_bitti(const std::shared_ptr<ChildHandle>& handle) {
  std::lock_guard lock(core_process().mu);
  if (auto* own = dynamic_cast<CekirdekHandle*>(handle.get())) own->bitti_isaretle();
  if (core_process().handle == handle) core_process().handle.reset();
}

}  // namespace lunvar
