#pragma once
// How the shell starts a helper program or a tool: clean, whatever the starting thread has.
#include <spawn.h>

namespace lunvar {

// Sets, on attributes already initialised: no blocked signals, every signal at its default disposition and,
// where the system offers it (macOS), no descriptor but the three streams the spawn sets up.
void temiz_baslat(posix_spawnattr_t* attr);

}  // namespace lunvar
