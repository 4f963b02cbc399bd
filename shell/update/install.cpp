#include "update/install.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "update/swap.h"
#include "update/unpack.h"

namespace lunvar {

std::string staging_prefix(const KurulumYeri& yer) { return "." + yer.folder.filename().string() + ".guncelleme-"; }

namespace {
void remove_tree(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

// Flushes the new tree and then the folder entries, so a power cut after the exchange cannot leave a
// half-written new tree in the installation's place.
void flush(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
#if defined(__linux__)
  ::syncfs(fd);
#else
  ::fsync(fd);
#endif
  ::close(fd);
}

void note(const KurulumAdimi& adim, std::string_view step) {
  if (adim) adim(step);
}
}  // namespace

Status guncellemeyi_kur(int archive_fd, const KurulumYeri& yer, const std::function<void()>& before_swap,
                        const KurulumAdimi& adim) {
  const std::filesystem::path parent = yer.folder.parent_path();
  std::string tmpl = (parent / (staging_prefix(yer) + "XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    return err(std::string("could not create the staging folder: ") + std::strerror(errno));
  }
  const std::filesystem::path staging = tmpl;
  auto top = arsivi_ac(archive_fd, staging, {}, [&] { note(adim, "acma"); });
  if (!top) {
    remove_tree(staging);
    return err(top.error());
  }
  if (!yer.top_name.empty() && top->filename() != yer.top_name) {
    remove_tree(staging);
    return err("the archive's top folder is not " + yer.top_name);
  }
  if (auto ok = duzeni_denetle(*top, yer); !ok) {
    remove_tree(staging);
    return ok;
  }
  flush(*top);
  note(adim, "denetlendi");
  if (before_swap) before_swap();
  if (auto swapped = agaclari_degistir(*top, yer.folder); !swapped) {
    remove_tree(staging);
    return swapped;
  }
  flush(parent);
  note(adim, "degistirildi");
  // The exchange put the checked tree in place; should the installation read differently now (something
  // else changed it meanwhile), the old tree goes back.
  if (auto ok = duzeni_denetle(yer.folder, yer); !ok) {
    if (auto back = agaclari_degistir(*top, yer.folder); !back) {
      return err(ok.error() + "; the old installation could not be put back: " + back.error());
    }
    remove_tree(staging);
    return err(ok.error() + "; the old installation was put back");
  }
  return {};
}

void eski_kurulumlari_temizle(const KurulumYeri& yer) {
  const std::string prefix = staging_prefix(yer);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(yer.folder.parent_path(), ec)) {
    if (e.path().filename().string().starts_with(prefix) && e.is_directory(ec) && !e.is_symlink(ec)) {
      remove_tree(e.path());
    }
  }
}

}  // namespace lunvar
