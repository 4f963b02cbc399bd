#pragma once
// Getting a new installation tree onto the disk before it replaces the old one, so that a power cut after
// the exchange cannot leave a tree of empty or half-written files in the installation's place.
#include <filesystem>

#include "runtime/result.h"

namespace lunvar {

// Every file and folder of `tree` is on the disk (Linux: the file system holding it is synced; macOS: each
// file and folder gets a full flush to the medium). An I/O error is an error, never silence.
Status agaci_diske_yaz(const std::filesystem::path& tree);

// One file's contents are on the disk.
Status dosyayi_diske_yaz(const std::filesystem::path& file);

// The folder's own entries (names added, renamed or removed) are on the disk.
Status klasoru_diske_yaz(const std::filesystem::path& folder);

}  // namespace lunvar
