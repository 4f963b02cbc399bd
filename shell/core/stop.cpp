#include "core/stop.h"

#include "core/core_handle.h"
#include "core/core_state.h"
#include "core/process_tools.h"

namespace lunvar {

namespace {
// The core's helpers first (they would outlive it otherwise), then the core itself, forced. Errors are
// ignored and nothing waits for the processes to go.
void bitir(const std::shared_ptr<ChildHandle>& handle) {
  if (auto* own = dynamic_cast<CekirdekHandle*>(handle.get())) own->durduruldu_isaretle();
  cocuklarini_bitir(static_cast<uint32_t>(handle->pid()));
  (void)handle->kill();
}
}  // namespace

void cekirdegi_durdur(AppHandle&) {
  // The handles are taken out under their locks; the signalling happens after, so no lock waits on a tool.
  if (auto main = cekirdegi_al()) bitir(main);
  if (!ek_cekirdekler_kayitli()) return;
  std::vector<std::shared_ptr<ChildHandle>> extra;
  {
    std::lock_guard lock(ek_cekirdekler().mu);
    extra.swap(ek_cekirdekler().handles);
  }
  for (const auto& h : extra) bitir(h);
}

void cikista_cekirdekleri_durdur(AppHandle& app) {
  cikisi_baslat();
  cekirdegi_durdur(app);
}

}  // namespace lunvar
