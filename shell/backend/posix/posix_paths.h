#pragma once
// Where this platform keeps the per-user application data, the packaged resources and the executable.
#include <filesystem>

#include "runtime/result.h"

namespace lunvar::posix {

// Linux: $XDG_DATA_HOME (else ~/.local/share) / <bundle identifier>; macOS: ~/Library/Application Support/<id>.
Result<std::filesystem::path> app_local_data_dir();
Result<std::filesystem::path> own_executable();
// Linux: <executable folder>/resources/<name>; macOS: Contents/Resources/<name>.
Result<std::filesystem::path> resource_path(const std::string& name);

}  // namespace lunvar::posix
