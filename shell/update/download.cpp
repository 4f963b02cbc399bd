#include "update/download.h"
#include "runtime/errno_text.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "update/address_policy.h"
#include "update/log_value.h"
#include "update/file_hasher.h"
#include "update/stream_get.h"

namespace lunvar {

AcikDosya& AcikDosya::operator=(AcikDosya&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

AcikDosya::~AcikDosya() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {
std::string human_mib(uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }
}  // namespace

Status ozel_klasor(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return err("could not create the download folder: " + ec.message());
  if (::chmod(folder.c_str(), 0700) != 0) return err(std::string("could not protect the download folder: ") + errno_text(errno));
  return {};
}

Result<IndirilenArsiv> arsivi_indir(const std::string& url, const std::filesystem::path& folder,
                                    const ParcaIsleyici& on_block, uint64_t cap, std::stop_token stop,
                                    const AktarimSinirlari& sinirlar) {
  if (!guncelleme_adresi_kabul(url)) return err("the archive address is not https: " + gunluk_adresi(url));
  if (sodium_init() < 0) return err("libsodium could not be initialised");
  if (auto made = ozel_klasor(folder); !made) return err(made.error());
  std::string name = (folder / "arsiv-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return err(std::string("could not create the download file: ") + errno_text(errno));
  IndirilenArsiv out;
  out.file = AcikDosya(fd);
  ::fchmod(fd, 0600);
  // Nothing but this descriptor reaches the file from now on, and a crash leaves nothing behind.
  ::unlink(name.c_str());

  // The transfer writes the body straight into the file and tells each new length; the second thread
  // hashes the file up to that length, so nothing is hashed that the transfer has not vouched for.
  uint64_t declared = 0;
  uint64_t written_so_far = 0;
  // Progress goes to on_block in whole blocks of kIndirmeBlogu, and the rest at the end.
  uint64_t reported = 0;
  DosyaOzetleyici hasher(fd);

  AkisIstegi req;
  req.url = url;
  req.stop = std::move(stop);
  req.body_fd = fd;
  req.sinirlar = sinirlar;
  req.on_headers = [&](const AkisYaniti& r) -> Status {
    if (r.status < 200 || r.status > 299) {
      return err("Download request failed with status: " + std::to_string(r.status));
    }
    if (r.content_type.starts_with("text/html")) return err("the server sent a web page instead of the archive");
    if (r.declared && *r.declared > cap) return err("the archive is larger than " + human_mib(cap));
    declared = r.declared.value_or(0);
    return {};
  };
  req.on_written = [&](uint64_t written) -> Status {
    if (written > cap) return err("the archive is larger than " + human_mib(cap));
    if (declared > 0 && written > declared) return err("the server sent more bytes than it declared");
    hasher.yazildi(written);
    written_so_far = written;
    for (; written - reported >= kIndirmeBlogu; reported += kIndirmeBlogu) {
      if (on_block) on_block(kIndirmeBlogu, declared);
    }
    return {};
  };
  auto resp = akis_get(req);
  if (!resp) return err(resp.error());
  if (resp->status < 200 || resp->status > 299) {
    return err("Download request failed with status: " + std::to_string(resp->status));
  }
  out.size = written_so_far;
  if (declared > 0 && out.size != declared) return err("the download ended early");
  if (out.size == 0) return err("the server sent an empty archive");
  // Only the transfer wrote to the file, and it has ended: the file must hold exactly what it told.
  struct stat st{};
  if (::fstat(fd, &st) != 0) return err(std::string("could not check the download file: ") + errno_text(errno));
  if (static_cast<uint64_t>(st.st_size) != out.size) {
    return err("the download file holds " + std::to_string(st.st_size) + " bytes, not the " +
               std::to_string(out.size) + " the transfer reported");
  }
  if (out.size > reported && on_block) on_block(static_cast<size_t>(out.size - reported), declared);
  auto hash = hasher.bitir();
  if (!hash) return err(hash.error());
  out.hash = *hash;
  return out;
}

}  // namespace lunvar
