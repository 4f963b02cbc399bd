#include "core/watchdog.h"

namespace lunvar {

// No watchdog yet: the core supervision fills this in.
void cekirdek_nobetcisi(AppHandle&) {}

}  // namespace lunvar
