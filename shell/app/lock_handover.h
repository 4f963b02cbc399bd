#pragma once
// The process entry (main.cpp) takes the instance lock and then replaces itself with the shell program
// (shell_main.cpp), handing the lock's descriptor over across the exec: the lock is held without a gap, and
// a second start never loads more than the C library.

namespace lunvar {

// The shell program, beside the process entry's executable.
inline constexpr const char* kKabukProgrami = "morvena-lunvar-kabuk";

// Keeps the lock's descriptor open across the coming exec and names it in the environment. False when the
// descriptor cannot be kept.
bool kilidi_devret(int fd);
// In the shell program: takes over a lock handed over by the process entry, and removes its name from the
// environment so that no child sees it. False when none was handed over, or the descriptor is not a
// listening socket on the lock's address (the caller then takes the lock itself).
bool devredilen_kilidi_al();

}  // namespace lunvar
