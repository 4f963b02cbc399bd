#pragma once
// Where this shell is installed and what a complete installation tree holds.
#include <filesystem>
#include <string>

#include "runtime/result.h"

namespace lunvar {

struct KurulumYeri {
  // The folder an update replaces as a whole: on Linux the folder of the shell's executable, on macOS
  // the application bundle.
  std::filesystem::path folder;
  // Relative to the folder: the shell's and the core's executables.
  std::filesystem::path shell;
  std::filesystem::path core;
  // The name an update archive's top folder must carry; empty: any name.
  std::string top_name;
};

// From the running shell's executable.
Result<KurulumYeri> kurulum_yeri(const std::filesystem::path& own_executable);
// The shell and the core exist in `tree` as regular files that their owner may execute.
Status duzeni_denetle(const std::filesystem::path& tree, const KurulumYeri& yer);

}  // namespace lunvar
