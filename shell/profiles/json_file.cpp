/*
 * Reads and writes JSON objects as whole files. An unusable file reads as an empty object, which a
 * caller cannot tell from a missing one, so a damaged file has to be set aside before it is
 * overwritten. A write fills a temporary neighbour, flushes it and renames it over the target, so
 * a reader finds the old content or the new, never a part.
 */
#include "profiles/json_file.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace lunvar {

namespace {
// Bigger files are not ours to read whole; they read as empty like any other unusable file.
constexpr uintmax_t kMaxFileBytes = 16 * 1024 * 1024;
}

namespace {
std::optional<nlohmann::json> read_object(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  auto parsed = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
  // Bad syntax yields a discarded value, which is no object either, so this one test also refuses
  // unparsable text along with arrays and plain values.
  if (!parsed.is_object()) return std::nullopt;
  return parsed;
}
}  // namespace

nlohmann::json json_nesne_oku(const std::filesystem::path& file) {
  return read_object(file).value_or(nlohmann::json::object());
}

void bozuk_dosyayi_ayir(const std::filesystem::path& file) {
  std::error_code ec;
  // A missing file or a usable object stays where it is; the rename below replaces an earlier file
  // set aside under the same name.
  if (!std::filesystem::is_regular_file(file, ec) || read_object(file)) return;
  std::filesystem::rename(file, file.string() + ".bozuk", ec);
}

Status json_yaz(const std::filesystem::path& file, const nlohmann::json& value) {
  // std::map keeps the keys in byte order; dump(2) indents by two spaces and adds no final newline.
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // Sits in the target's folder because rename cannot cross file systems; the process id keeps two
  // processes off one temporary file.
  const std::filesystem::path tmp = file.string() + ".yazim-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return err(errno_text(errno));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno and is reported as a full disk. The text is taken
      // before the clean-up calls can change errno.
      const std::string why = errno_text(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err(why);
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  // Saved at once, since close may overwrite it.
  const int sync_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    const std::string why = errno_text(synced ? errno : sync_errno);
    ::unlink(tmp.c_str());
    return err(why);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const std::string why = errno_text(errno);
    ::unlink(tmp.c_str());
    return err(why);
  }
  return {};
}

}  // namespace lunvar
