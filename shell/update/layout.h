#pragma once
// Where this shell is installed and what a complete installation tree holds.
//
// An installation folder is one the product made: it carries a marker file (every release archive carries
// it too) that names everything the folder may hold. The updater replaces only such a folder, and only
// while it holds nothing else: a shell copied into ~/bin or ~/Downloads beside the user's own files is
// never swapped away, and clean-up never removes a tree without the marker.
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace lunvar {

// The update's transfer helper, beside the shell (Linux only: macOS transfers in the shell).
inline constexpr std::string_view kAktarimProgrami = "morvena-lunvar-aktarim";

// The marker's first line; the lines after it name the folder's own top-level entries.
inline constexpr std::string_view kKurulumIsaretiBasligi = "morvena-lunvar kurulum klasörü";

struct KurulumYeri {
  // The folder an update replaces as a whole: on Linux the folder of the shell's executable, on macOS
  // the application bundle.
  std::filesystem::path folder;
  // Relative to the folder: every program of the installation (the entry users launch, the shell, the
  // core, the transfer helper).
  std::vector<std::filesystem::path> programs;
  // Relative to the folder: the marker file.
  std::filesystem::path marker;
  // The name an update archive's top folder must carry; empty: any name.
  std::string top_name;
};

// From the running shell's executable (any program of the installation will do).
Result<KurulumYeri> kurulum_yeri(const std::filesystem::path& own_executable);

// `tree` is a complete installation: it carries the marker, holds nothing at its top that the marker does
// not name, and every program is a regular file its owner may execute that no one else may write.
Status duzeni_denetle(const std::filesystem::path& tree, const KurulumYeri& yer);

// `tree` carries the marker (whatever else it holds): a folder the product made.
bool isaretli_mi(const std::filesystem::path& tree, const KurulumYeri& yer);

// `p` (never followed if a link) belongs to the user running the shell and no one else may write to it.
Status yalniz_kullanicinin(const std::filesystem::path& p);
// The same for `tree` and every entry in it: a tree another account could have planted or changed is never
// put in the installation's place.
Status agac_yalniz_kullanicinin(const std::filesystem::path& tree);

// The marker's text for a tree whose top holds `names` (the marker itself need not be among them).
std::string isaret_metni(const std::vector<std::string>& names);

}  // namespace lunvar
