#pragma once
#include <filesystem>
#include <memory>

#include "runtime/launcher.h"

namespace lunvar::posix {
// Starts executables packaged beside the shell with posix_spawn and pipes: the inherited environment plus
// the wanted's, standard input from /dev/null, line events of both output streams, the exit code or signal,
// the process id and a forced kill. The child inherits no descriptor of the shell beyond its three
// standard streams.
std::unique_ptr<Launcher> make_launcher();
// The same, resolving side executables in `sidecar_dir` instead of the shell executable's folder.
std::unique_ptr<Launcher> make_launcher(const std::filesystem::path& sidecar_dir);
}  // namespace lunvar::posix
