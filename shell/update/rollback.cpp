#include "update/rollback.h"

#include <cstdio>
#include <optional>

#include "runtime/restart_fallback.h"
#include "update/install.h"
#include "update/swap.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;

// The staging folder's single entry: the tree that was swapped out.
std::optional<fs::path> swapped_out_tree(const fs::path& staging) {
  std::error_code ec;
  std::optional<fs::path> found;
  for (const auto& e : fs::directory_iterator(staging, ec)) {
    if (found || !e.is_directory(ec) || e.is_symlink(ec)) return std::nullopt;
    found = e.path();
  }
  return found;
}

void stderr_line(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
}  // namespace

Status eski_kuruluma_don(const KurulumYeri& yer) {
  const std::string prefix = staging_prefix(yer);
  std::error_code ec;
  std::optional<fs::path> best_staging, best_tree;
  fs::file_time_type best_time{};
  for (const auto& e : fs::directory_iterator(yer.folder.parent_path(), ec)) {
    if (!e.path().filename().string().starts_with(prefix) || !e.is_directory(ec) || e.is_symlink(ec)) continue;
    auto tree = swapped_out_tree(e.path());
    if (!tree || !duzeni_denetle(*tree, yer)) continue;
    const auto t = fs::last_write_time(e.path(), ec);
    if (ec) continue;
    if (!best_staging || t > best_time) {
      best_staging = e.path();
      best_tree = *tree;
      best_time = t;
    }
  }
  if (!best_tree) return err("no earlier installation is left to go back to");
  if (auto back = agaclari_degistir(*best_tree, yer.folder); !back) return back;
  fs::remove_all(*best_staging, ec);
  return {};
}

void geri_donusu_hazirla(const KurulumYeri& yer) {
  set_restart_fallback([yer](const std::string& error) {
    if (auto back = eski_kuruluma_don(yer); !back) {
      stderr_line("[lunvar] yeni sürüm başlatılamadı (" + error + "), eski kurulum geri konamadı: " + back.error());
      return false;
    }
    stderr_line("[lunvar] yeni sürüm başlatılamadı (" + error + ") — eski kurulum geri kondu, eski sürüm başlatılıyor.");
    return true;
  });
}

}  // namespace lunvar
