#include "update/update_check.h"

namespace lunvar {

// Self-update is not built yet: there is nothing to check and nothing to install.
void spawn_update_check(AppHandle&) {}
void guncelle_simdi(AppHandle&) {}

}  // namespace lunvar
