#pragma once
// Unpacks a verified update archive (gzip tar) into a staging folder, refusing anything that could write
// outside it or smuggle in something other than plain files, folders and contained relative links.
#include <filesystem>
#include <functional>

#include "runtime/result.h"

namespace lunvar {

struct AcmaSiniri {
  uint64_t max_bytes = 4ull * 1024 * 1024 * 1024;  // unpacked total: a small archive must not fill the disk
  uint64_t max_entries = 200'000;
};

// Reads the archive from `fd` (from its start) into `staging`, which must exist and be empty. The archive
// must hold exactly one top folder; its path under `staging` is the answer.
// `after_entry`, when set, runs after each entry is on the disk.
Result<std::filesystem::path> arsivi_ac(int fd, const std::filesystem::path& staging, AcmaSiniri sinir = {},
                                        const std::function<void()>& after_entry = {});

}  // namespace lunvar
