#include "update/layout.h"

#include <sys/stat.h>

#include "config/app_config.h"

namespace lunvar {

namespace {
Status executable(const std::filesystem::path& p, const char* what) {
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return err(std::string("the new installation has no ") + what);
  if (!S_ISREG(st.st_mode)) return err(std::string("the new installation's ") + what + " is not a file");
  if ((st.st_mode & S_IXUSR) == 0) return err(std::string("the new installation's ") + what + " is not executable");
  return {};
}
}  // namespace

Result<KurulumYeri> kurulum_yeri(const std::filesystem::path& own_executable) {
  if (own_executable.empty() || !own_executable.is_absolute()) return err("the shell's own path is unknown");
  KurulumYeri yer;
  const std::filesystem::path exe_dir = own_executable.parent_path();
#if defined(__APPLE__)
  // …/Morvena Lunvar.app/Contents/MacOS/<shell>
  const std::filesystem::path bundle = exe_dir.parent_path().parent_path();
  if (bundle.extension() != ".app") return err("the shell is not running from an application bundle");
  yer.folder = bundle;
  yer.shell = std::filesystem::path("Contents/MacOS") / own_executable.filename();
  yer.core = std::filesystem::path("Contents/MacOS") / std::string(config::kCoreExecutable);
  yer.top_name = std::string(config::kProductName) + ".app";
#else
  yer.folder = exe_dir;
  yer.shell = own_executable.filename();
  yer.core = std::string(config::kCoreExecutable);
#endif
  if (yer.folder.parent_path() == yer.folder) return err("the shell is installed at the file system's root");
  return yer;
}

Status duzeni_denetle(const std::filesystem::path& tree, const KurulumYeri& yer) {
  if (auto s = executable(tree / yer.shell, "shell executable"); !s) return s;
  return executable(tree / yer.core, "core executable");
}

}  // namespace lunvar
