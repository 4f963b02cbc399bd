#include "uyap/watcher.h"

namespace lunvar {

// No watcher yet: the UYAP window work fills this in.
void spawn_uyap_watcher(AppHandle&) {}

}  // namespace lunvar
