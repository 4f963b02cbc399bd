#include <fcntl.h>
#include "runtime/errno_text.h"
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "update/flush.h"

namespace lunvar {

namespace {
Status open_and(const std::filesystem::path& p, int flags, int (*sync)(int), const char* what) {
  const int fd = ::open(p.c_str(), flags | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(std::string("could not open ") + p.string() + " to flush it: " + errno_text(errno));
  const int rc = sync(fd);
  const int saved = errno;
  ::close(fd);
  if (rc != 0) return err(std::string(what) + " " + p.string() + " failed: " + errno_text(saved));
  return {};
}
}  // namespace

// One syncfs writes out every dirty file and folder of the file system the tree lives on: the tree's
// files included, whatever their number.
Status agaci_diske_yaz(const std::filesystem::path& tree) {
  diske_yazma_bildir("agac", tree);
  return open_and(tree, O_DIRECTORY, ::syncfs, "flushing the file system of");
}

Status dosyayi_diske_yaz(const std::filesystem::path& file) {
  diske_yazma_bildir("dosya", file);
  return open_and(file, O_NOFOLLOW, ::fsync, "flushing the file");
}

Status klasoru_diske_yaz(const std::filesystem::path& folder) {
  diske_yazma_bildir("klasor", folder);
  return open_and(folder, O_DIRECTORY, ::fsync, "flushing the folder");
}

}  // namespace lunvar
