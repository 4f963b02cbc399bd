#pragma once
// The in-memory backend's restart when it runs as the shell without a desktop: the process is replaced by
// its own program with its own arguments, as the desktop backend does; should the program not start (an
// update put an unstartable one in place), the restart fallback puts the previous one back first.
#include <filesystem>
#include <string>
#include <vector>

namespace lunvar::fake {

// The process's own arguments (Linux: as it was started; elsewhere: none), for the restart.
std::vector<std::string> kendi_argumanlari();

// Returns only when no attempt replaced the process: the error of every attempt.
std::vector<std::string> kendini_yeniden_calistir(const std::filesystem::path& program,
                                                  std::vector<std::string> args);

}  // namespace lunvar::fake
