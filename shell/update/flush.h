#pragma once
// Getting a new installation tree onto the disk before it replaces the old one, so that a power cut after
// the exchange cannot leave a tree of empty or half-written files in the installation's place.
#include <filesystem>
#include <functional>
#include <string_view>

#include "runtime/result.h"

namespace lunvar {

// Every file and folder of `tree` is on the disk (Linux: the file system holding it is synced; macOS: each
// file and folder gets a full flush to the medium). An I/O error is an error, never silence.
Status agaci_diske_yaz(const std::filesystem::path& tree);

// One file's contents are on the disk.
Status dosyayi_diske_yaz(const std::filesystem::path& file);

// The folder's own entries (names added, renamed or removed) are on the disk.
Status klasoru_diske_yaz(const std::filesystem::path& folder);

// Tests watch the order of the flushes: a kill keeps the page cache, so only the order tells what a power cut
// at each moment would leave. Told before each flush: its kind ("agac", "dosya", "klasor") and path.
using DiskeYazmaGozlemi = std::function<void(std::string_view kind, const std::filesystem::path& p)>;
inline DiskeYazmaGozlemi& diske_yazma_gozlemi() {
  static DiskeYazmaGozlemi gozlem;
  return gozlem;
}
inline void diske_yazma_bildir(std::string_view kind, const std::filesystem::path& p) {
  if (const auto& gozlem = diske_yazma_gozlemi()) gozlem(kind, p);
}

}  // namespace lunvar
