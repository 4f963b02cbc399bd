#include "backend/posix/posix_paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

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

Result<std::filesystem::path> own_executable() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return err(ec.message());
  return p;
}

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
