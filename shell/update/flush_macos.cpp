#include <fcntl.h>
#include "runtime/errno_text.h"
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "update/flush.h"

namespace lunvar {

namespace {
// A plain fsync leaves the data in the drive's cache; F_FULLFSYNC asks the drive to write it out.
Status full_flush(const std::filesystem::path& p, bool folder) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0) | O_NOFOLLOW);
  if (fd < 0) return err(std::string("could not open ") + p.string() + " to flush it: " + errno_text(errno));
  const int rc = ::fcntl(fd, F_FULLFSYNC);
  const int saved = errno;
  ::close(fd);
  if (rc != 0) return err("flushing " + p.string() + " failed: " + errno_text(saved));
  return {};
}
}  // namespace

Status agaci_diske_yaz(const std::filesystem::path& tree) {
  diske_yazma_bildir("agac", tree);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec)) continue;  // a link's text is in its folder, flushed with it
    const bool folder = it->is_directory(ec);
    if (!folder && !it->is_regular_file(ec)) continue;
    if (auto s = full_flush(it->path(), folder); !s) return s;
  }
  if (ec) return err("could not walk " + tree.string() + " to flush it: " + ec.message());
  return full_flush(tree, true);
}

Status dosyayi_diske_yaz(const std::filesystem::path& file) {
  diske_yazma_bildir("dosya", file);
  return full_flush(file, false);
}

Status klasoru_diske_yaz(const std::filesystem::path& folder) {
  diske_yazma_bildir("klasor", folder);
  return full_flush(folder, true);
}

}  // namespace lunvar
