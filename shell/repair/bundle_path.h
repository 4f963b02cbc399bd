#pragma once
// The application bundle around the shell's executable, which sits in `<name>.app/Contents/MacOS/`.
#include <filesystem>
#include <optional>
#include <string>

namespace lunvar {

struct PaketYollari {
  std::string paket;     // the `.app` folder
  std::string cekirdek;  // <paket>/Contents/MacOS/mrv-kasa-core
};

// Three folders above the executable, when that one's extension is exactly `app`; nothing when a folder is
// missing on the way up or the executable path is empty.
std::optional<PaketYollari> paket_bul(const std::filesystem::path& calistirilabilir);

}  // namespace lunvar
