#include "core/stop.h"

#include "core/core_state.h"

namespace lunvar {

void cekirdegi_durdur(AppHandle&) {
  std::shared_ptr<ChildHandle> main;
  {
    std::lock_guard lock(core_process().mu);
    main.swap(core_process().handle);
  }
  if (main) (void)main->kill();
  std::vector<std::shared_ptr<ChildHandle>> extra;
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    extra.swap(ek_cekirdekler().handles);
  }
  for (auto& h : extra) (void)h->kill();
}

}  // namespace lunvar
