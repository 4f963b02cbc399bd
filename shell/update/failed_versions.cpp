#include "update/failed_versions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "runtime/errno_text.h"
#include "update/download.h"
#include "update/fd_write.h"
#include "update/flush.h"

namespace lunvar {

namespace {
constexpr const char* kDosyaAdi = "geri-alinan-surumler";
}  // namespace

Status geri_alinan_surumu_kaydet(const std::filesystem::path& folder, const std::string& surum) {
  if (surum.empty() || geri_alinan_surum_mu(folder, surum)) return {};
  if (auto made = ozel_klasor(folder); !made) return made;
  const std::filesystem::path file = folder / kDosyaAdi;
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return err("could not open " + file.string() + ": " + errno_text(errno));
  // A line cut short by an earlier full disk is ended first, so that this one stands alone.
  std::string line = surum + "\n";
  const off_t size = ::lseek(fd, 0, SEEK_END);
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') line.insert(0, "\n");
  Status written = write_all(fd, line.data(), line.size());
  if (written && ::fsync(fd) != 0) written = err("could not flush " + file.string() + ": " + errno_text(errno));
  ::close(fd);
  if (!written) return written;
  // A list made just now must keep its name too.
  return klasoru_diske_yaz(folder);
}

bool geri_alinan_surum_mu(const std::filesystem::path& folder, const std::string& surum) {
  std::ifstream in(folder / kDosyaAdi);
  std::string line;
  while (std::getline(in, line)) {
    if (line == surum) return true;
  }
  return false;
}

}  // namespace lunvar
