#include "backend/posix/posix_paths.h"
#include "runtime/errno_text.h"

#include <unistd.h>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "config/app_config.h"
#include "paths/paths.h"

namespace lunvar::posix {

Result<std::filesystem::path> app_local_data_dir() {
  const std::filesystem::path id{std::string(config::kBundleIdentifier)};
#ifdef __APPLE__
  if (auto home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / "Library" / "Application Support" / id;
  }
#else
  if (auto xdg = env_text("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    return std::filesystem::path(*xdg) / id;
  }
  if (auto home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "share" / id;
  }
#endif
  return err("kullanıcı veri klasörü bulunamadı");
}

#ifdef __APPLE__
// The path the process was started with, made real (no symbolic links, no "..") so that the folders above it
// are the bundle's own.
Result<std::filesystem::path> own_executable() {
  uint32_t size = 0;
  (void)_NSGetExecutablePath(nullptr, &size);  // asks for the size
  std::string buf(size + 1, '\0');
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return err("çalıştırılabilir dosya yolu alınamadı");
  char real[PATH_MAX];
  if (::realpath(buf.c_str(), real) == nullptr) return err(errno_text(errno));
  return std::filesystem::path(real);
}
#else
// The kernel's link to the running program, already free of symbolic links.
Result<std::filesystem::path> own_executable() {
  // Read once: after an update has exchanged the installation folder, the running image's link points
  // at the old tree's new place, while the shell, its core and a restart must use the installed path.
  static const Result<std::filesystem::path> first = []() -> Result<std::filesystem::path> {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return err(ec.message());
    return p;
  }();
  return first;
}
#endif

Result<std::filesystem::path> resource_path(const std::string& name) {
  auto exe = own_executable();
  if (!exe) return err(exe.error());
#ifdef __APPLE__
  return exe->parent_path().parent_path() / "Resources" / name;
#else
  return exe->parent_path() / "resources" / name;
#endif
}

}  // namespace lunvar::posix
