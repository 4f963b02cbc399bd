/*
 * Works out which folder the running executable belongs to, then judges trees against that
 * description. kurulum_yeri() fills a KurulumYeri from the path alone, without touching the disk;
 * duzeni_denetle() reads the marker's list of names, compares it with the tree's top level and
 * then looks at each program. The ownership checks are separate and need no marker. Files are
 * examined with lstat, so a symbolic link is judged as itself and never by its target.
 */
#include "update/layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/lock_handover.h"
#include "config/app_config.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;
// A marker is a short list of names; anything larger is not one.
constexpr std::streamsize kIsaretEnFazla = 64 * 1024;

// `what` only names the file in the error. A symbolic link fails the regular-file test even when
// it leads to a good program.
Status program(const fs::path& p, const std::string& what) {
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return err("the installation has no " + what);
  if (!S_ISREG(st.st_mode)) return err("the installation's " + what + " is not a file");
  if ((st.st_mode & S_IXUSR) == 0) return err("the installation's " + what + " is not executable");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return err("the installation's " + what + " is writable by others");
  return {};
}

// The names the marker lists, or nullopt when `tree` carries no marker.
std::optional<std::set<std::string>> marker_names(const fs::path& tree, const KurulumYeri& yer) {
  const fs::path p = tree / yer.marker;
  struct stat st{};
  // An oversized, linked or missing marker counts as no marker, so callers refuse the tree and
  // give no separate reason.
  if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kIsaretEnFazla) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kKurulumIsaretiBasligi) return std::nullopt;
  std::set<std::string> names;
  while (std::getline(in, line)) {
    if (!line.empty()) names.insert(line);
  }
  // The marker's own first path component is allowed even when unlisted: ".lunvar-kurulum" on
  // Linux, "Contents" on macOS, where the marker lies deeper.
  names.insert(yer.marker.begin()->string());
  return names;
}
}  // namespace

Result<KurulumYeri> kurulum_yeri(const fs::path& own_executable) {
  if (own_executable.empty() || !own_executable.is_absolute()) return err("the shell's own path is unknown");
  KurulumYeri yer;
  const fs::path exe_dir = own_executable.parent_path();
  fs::path programs_dir;
#if defined(__APPLE__)
  // …/Morvena Lunvar.app/Contents/MacOS/<program>
  const fs::path bundle = exe_dir.parent_path().parent_path();
  if (bundle.extension() != ".app") return err("the shell is not running from an application bundle");
  yer.folder = bundle;
  programs_dir = "Contents/MacOS";
  yer.marker = fs::path("Contents/Resources") / "lunvar-kurulum";
  yer.top_name = std::string(config::kProductName) + ".app";
#else
  yer.folder = exe_dir;
  yer.marker = ".lunvar-kurulum";
#endif
  // On Linux programs_dir is empty, so the joined path is the bare name; on macOS it becomes
  // "Contents/MacOS/<name>".
  for (const std::string_view name : {config::kPackageName, std::string_view(kKabukProgrami), config::kCoreExecutable}) {
    yer.programs.push_back(programs_dir / std::string(name));
  }
#if !defined(__APPLE__)
  yer.programs.push_back(programs_dir / std::string(kAktarimProgrami));
#endif
  // The root is its own parent. An update puts its staging folder beside the installation, which
  // needs a real parent.
  if (yer.folder.parent_path() == yer.folder) return err("the shell is installed at the file system's root");
  return yer;
}

bool isaretli_mi(const fs::path& tree, const KurulumYeri& yer) { return marker_names(tree, yer).has_value(); }

Status duzeni_denetle(const fs::path& tree, const KurulumYeri& yer) {
  const auto names = marker_names(tree, yer);
  if (!names) {
    return err(tree.string() + " is not a Morvena Lunvar installation folder (it carries no " +
               yer.marker.string() + ")");
  }
  std::error_code ec;
  std::vector<std::string> foreign;
  // Only the top level is compared; what lies inside a listed folder is not looked at.
  for (const auto& e : fs::directory_iterator(tree, ec)) {
    const std::string name = e.path().filename().string();
    if (!names->contains(name)) foreign.push_back(name);
  }
  // A folder that cannot be opened gives an empty loop, which would look like one without foreign
  // entries, so the error is tested before the list.
  if (ec) return err("could not read " + tree.string() + ": " + ec.message());
  if (!foreign.empty()) {
    // Directory order is unspecified; sorting keeps the message the same from run to run.
    std::sort(foreign.begin(), foreign.end());
    std::string list;
    for (const auto& f : foreign) list += (list.empty() ? "" : ", ") + f;
    return err(tree.string() + " holds files that are not Morvena Lunvar's (" + list + "); the update is refused");
  }
  for (const auto& p : yer.programs) {
    if (auto s = program(tree / p, "program " + p.filename().string()); !s) return s;
  }
  return {};
}

Status yalniz_kullanicinin(const fs::path& p) {
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return err("could not look at " + p.string());
  if (st.st_uid != ::geteuid()) return err(p.string() + " belongs to another user");
  // A link's own mode means nothing: what it leads to is never followed here.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return err(p.string() + " may be written by other users");
  }
  return {};
}

Status agac_yalniz_kullanicinin(const fs::path& tree) {
  if (auto top = yalniz_kullanicinin(tree); !top) return top;
  std::error_code ec;
  // Links to folders are not descended into by default, so the walk stays within the tree while
  // the link itself is still checked.
  for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (auto s = yalniz_kullanicinin(it->path()); !s) return s;
  }
  // A failed step also ends the loop; without this test a partly read tree would pass.
  if (ec) return err("could not read " + tree.string() + ": " + ec.message());
  return {};
}

std::string isaret_metni(const std::vector<std::string>& names) {
  std::ostringstream out;
  out << kKurulumIsaretiBasligi << "\n";
  for (const auto& n : names) out << n << "\n";
  return out.str();
}

}  // namespace lunvar
