#pragma once
// Downloads an update archive to a private file while hashing it: nothing of the archive is held in
// memory beyond one block, and the bytes hashed are the bytes the file holds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>

#include "runtime/result.h"
#include "update/minisign.h"
#include "update/stream_get.h"

namespace lunvar {

constexpr uint64_t kArchiveMaxBytes = 512ull * 1024 * 1024;
// The download's progress is reported to the block handler in blocks of this size (the last one may be
// shorter), each once, however the network cut the body.
constexpr size_t kIndirmeBlogu = 1024 * 1024;

// An open file descriptor, closed when the holder goes.
class AcikDosya {
 public:
  AcikDosya() = default;
  explicit AcikDosya(int fd) : fd_(fd) {}
  AcikDosya(AcikDosya&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  AcikDosya& operator=(AcikDosya&& o) noexcept;
  AcikDosya(const AcikDosya&) = delete;
  AcikDosya& operator=(const AcikDosya&) = delete;
  ~AcikDosya();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

struct IndirilenArsiv {
  // The archive, already unlinked from its folder: only this descriptor reaches it.
  AcikDosya file;
  uint64_t size = 0;
  Blake2b512 hash{};
};

// Called once per block written to the file, with its size and the declared total (0 when none was declared).
using ParcaIsleyici = std::function<void(size_t n, uint64_t total)>;

// Streams `url` into a fresh file (mode 0600) in `folder` (made with mode 0700 when missing). Refuses a
// status outside 200–299, an HTML page, a declared or actual size above `cap`, and more bytes than
// declared; a short body is a transport error. A requested stop abandons the download at once, and so do
// the transfer's limits.
Result<IndirilenArsiv> arsivi_indir(const std::string& url, const std::filesystem::path& folder,
                                    const ParcaIsleyici& on_block, uint64_t cap = kArchiveMaxBytes,
                                    std::stop_token stop = {}, const AktarimSinirlari& sinirlar = {});

// Makes `folder` (and its parents) and sets it to mode 0700.
Status ozel_klasor(const std::filesystem::path& folder);

}  // namespace lunvar
