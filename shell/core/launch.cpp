#include "core/launch.h"

#include "runtime/app_handle.h"

namespace lunvar {

// Not launched yet: the core supervision fills this in.
Result<std::shared_ptr<ChildHandle>> spawn_core(AppHandle&) { return err("çekirdek başlatıcı henüz yok"); }

}  // namespace lunvar
