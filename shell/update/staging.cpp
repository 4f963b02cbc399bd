/*
 * Keeps the small text record of a staging folder and compares folders with the identity stored in
 * it. Writing turns a HazirlikKaydi into lines, puts them in a temporary file and renames that
 * over the record. Reading goes the other way: folder and file are checked first, then the text is
 * split and parsed, and a failure at either stage gives nullopt. Identities come from
 * klasor_kimligi, travel through the record, and are later held against a folder on disk by
 * kayitli_klasor. No state is kept between calls; everything lives in the file system.
 */
#include "update/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/errno_text.h"
#include "update/flush.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;

constexpr const char* kAciliyor = "aciliyor";
constexpr const char* kKanitBekliyor = "kanit-bekliyor";
constexpr const char* kGeriAlindi = "geri-alindi";
// The format line after the five lines every shell reads; the number grows when a later shell adds lines.
constexpr std::string_view kBicimSatiri = "lunvar-hazirlik-kaydi ";
// Written but not compared on reading: kayit_coz looks only for the text before the number, so a
// record with a higher number still has its named lines read.
constexpr int kBicim = 2;
constexpr std::string_view kDogumAdi = "dogum";
// A version, three numbers and a few named lines; anything longer is not a record.
constexpr std::uintmax_t kKayitEnFazla = 4096;
constexpr size_t kEskiSatirlar = 5;

const char* durum_adi(HazirlikDurumu d) {
  switch (d) {
    case HazirlikDurumu::Aciliyor: return kAciliyor;
    case HazirlikDurumu::KanitBekliyor: return kKanitBekliyor;
    case HazirlikDurumu::GeriAlindi: return kGeriAlindi;
  }
  return kAciliyor;
}

std::optional<HazirlikDurumu> durum_coz(std::string_view s) {
  if (s == kAciliyor) return HazirlikDurumu::Aciliyor;
  if (s == kKanitBekliyor) return HazirlikDurumu::KanitBekliyor;
  if (s == kGeriAlindi) return HazirlikDurumu::GeriAlindi;
  return std::nullopt;
}

// Carriage returns go too, so a record with CRLF line ends still reads. Blank input must return
// early, because substr would throw on npos.
std::string_view kirp(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Accepts a number only when it fills the whole trimmed text: "12x" stops at the x and fails, "-1"
// fails for an unsigned type, and a value too large for T is refused rather than cut.
template <typename T>
std::optional<T> sayi(std::string_view s) {
  s = kirp(s);
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// "<seconds>.<nine digits>"
std::optional<DogumZamani> dogum_coz(std::string_view s) {
  s = kirp(s);
  const size_t dot = s.find('.');
  // Exactly nine characters must follow the dot, since the fraction is read as a plain integer:
  // "12.000000005" gives 5 nanoseconds, while "12.5" would also give 5 and is refused.
  if (dot == std::string_view::npos || s.size() - dot - 1 != 9) return std::nullopt;
  const auto sn = sayi<int64_t>(s.substr(0, dot));
  const auto ns = sayi<uint32_t>(s.substr(dot + 1));
  if (!sn || !ns || *ns >= 1000000000U) return std::nullopt;
  return DogumZamani{.saniye = *sn, .nanosaniye = *ns};
}

// Pads the nanoseconds to the nine digits dogum_coz demands: 5 becomes eight zeros and "5". The
// value must be below 1000000000, as a tenth digit would make the unsigned count 9 - ns.size()
// wrap.
std::string dogum_metni(const DogumZamani& d) {
  std::string ns = std::to_string(d.nanosaniye);
  return std::to_string(d.saniye) + "." + std::string(9 - ns.size(), '0') + ns;
}

std::optional<DogumZamani> dogum_zamani(const fs::path& p) {
#if defined(__APPLE__)
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return std::nullopt;
  return DogumZamani{.saniye = st.st_birthtimespec.tv_sec, .nanosaniye = static_cast<uint32_t>(st.st_birthtimespec.tv_nsec)};
#elif defined(__linux__)
  struct statx stx{};
  // statx can succeed on a file system that keeps no birth time, so the mask decides; without that
  // test a zero time would be recorded as a real one.
  if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stx) != 0 || (stx.stx_mask & STATX_BTIME) == 0) {
    return std::nullopt;
  }
  return DogumZamani{.saniye = stx.stx_btime.tv_sec, .nanosaniye = stx.stx_btime.tv_nsec};
#else
  (void)p;
  return std::nullopt;
#endif
}

// The order here is the one kayit_coz reads by position. The version must hold no line break, or
// each later field would move down a line.
std::string kayit_metni(const HazirlikKaydi& k) {
  std::ostringstream out;
  out << durum_adi(k.durum) << "\n" << k.surum << "\n" << k.yeni_agac.dev << "\n" << k.yeni_agac.ino << "\n"
      << k.baslatma << "\n" << kBicimSatiri << kBicim << "\n";
  if (k.yeni_agac.dogum) out << kDogumAdi << ": " << dogum_metni(*k.yeni_agac.dogum) << "\n";
  return out.str();
}

std::optional<HazirlikKaydi> kayit_coz(const std::string& text) {
  std::vector<std::string_view> lines;
  // A final newline adds no empty line: "a\nb\n" gives two lines, and so does "a\nb". The views
  // point into `text`, so they must not outlive it.
  for (size_t at = 0; at < text.size();) {
    const size_t nl = text.find('\n', at);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    lines.emplace_back(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < kEskiSatirlar) return std::nullopt;
  HazirlikKaydi k;
  const auto durum = durum_coz(kirp(lines[0]));
  const auto dev = sayi<uint64_t>(lines[2]);
  const auto ino = sayi<uint64_t>(lines[3]);
  const auto baslatma = sayi<uint32_t>(lines[4]);
  if (!durum || !dev || !ino || !baslatma) return std::nullopt;
  k.durum = *durum;
  k.surum = std::string(kirp(lines[1]));
  k.yeni_agac.dev = *dev;
  k.yeni_agac.ino = *ino;
  k.baslatma = *baslatma;
  // Older shells stop after the five lines; a format line opens the named ones, of which unknown names are
  // skipped. A known name whose value does not read makes the record unreadable: guessing could name a
  // wrong tree.
  if (lines.size() == kEskiSatirlar || !kirp(lines[kEskiSatirlar]).starts_with(kBicimSatiri)) return k;
  // Lines without a colon are passed over. If the birth line appears twice, the last one counts.
  for (size_t i = kEskiSatirlar + 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    if (kirp(lines[i].substr(0, colon)) != kDogumAdi) continue;
    k.yeni_agac.dogum = dogum_coz(lines[i].substr(colon + 1));
    if (!k.yeni_agac.dogum) return std::nullopt;
  }
  return k;
}
}  // namespace

// An installation folder /opt/abc gives ".abc.guncelleme-". The path must not end in a slash,
// because filename() would then be empty.
std::string staging_prefix(const KurulumYeri& yer) { return "." + yer.folder.filename().string() + ".guncelleme-"; }

std::vector<fs::path> hazirlik_klasorleri(const KurulumYeri& yer) {
  const std::string prefix = staging_prefix(yer);
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(yer.folder.parent_path(), ec)) {
    // is_directory follows links, so the is_symlink test is what keeps out a link to a folder.
    // Ownership is not looked at here; bizim_klasorumuz answers that.
    if (e.path().filename().string().starts_with(prefix) && e.is_directory(ec) && !e.is_symlink(ec)) {
      out.push_back(e.path());
    }
  }
  return out;
}

Status bizim_klasorumuz(const fs::path& staging) {
  struct stat st{};
  if (::lstat(staging.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err(staging.string() + " is not a folder");
  return yalniz_kullanicinin(staging);
}

// The temporary file lies in the same folder, so the rename stays on one file system and a reader
// finds either the old record or the new one. An error before the rename leaves the old record as
// it was; a leftover temporary file is truncated by the next write.
Status kaydi_yaz(const fs::path& staging, const HazirlikKaydi& kayit) {
  const fs::path tmp = staging / (std::string(kHazirlikKaydiAdi) + ".yeni");
  const std::string text = kayit_metni(kayit);
  // Readable and writable by this user alone, whatever the umask: a reader refuses any other record.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return err("could not write the install's record in " + staging.string() + ": " + errno_text(errno));
  // The mode given to open counts only when the file is created, and the umask narrows it; fchmod
  // also sets it on a leftover file.
  FILE* out = ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "w") : nullptr;
  if (out == nullptr) {
    // close may change errno, so the reason is kept first.
    const int saved = errno;
    ::close(fd);
    return err("could not write the install's record in " + staging.string() + ": " + errno_text(saved));
  }
  const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const int saved = errno;
  // fclose runs even after a short write, so the stream is always released. Buffered bytes may
  // reach the file only here, which is why its result counts as much as fwrite's; errno from a
  // short fwrite was saved because fclose can overwrite it.
  if (std::fclose(out) != 0 || !whole) {
    return err("could not write the install's record in " + staging.string() + ": " + errno_text(whole ? errno : saved));
  }
  // The record's bytes reach the disk before its name does.
  if (auto flushed = dosyayi_diske_yaz(tmp); !flushed) return flushed;
  std::error_code ec;
  fs::rename(tmp, staging / kHazirlikKaydiAdi, ec);
  if (ec) return err("could not write the install's record in " + staging.string() + ": " + ec.message());
  // Makes the rename itself last. If this fails, the new record is already in place although an
  // error is returned.
  return klasoru_diske_yaz(staging);
}

// True for whatever bears the record's name, even a link or a file kaydi_oku refuses, so a caller
// can tell a missing record from an unreadable one.
bool kayit_dosyasi_var(const fs::path& staging) {
  struct stat st{};
  return ::lstat((staging / kHazirlikKaydiAdi).c_str(), &st) == 0;
}

std::optional<HazirlikKaydi> kaydi_oku(const fs::path& staging) {
  const fs::path p = staging / kHazirlikKaydiAdi;
  struct stat st{};
  // lstat refuses a link, and the regular-file test keeps a FIFO from blocking the open below.
  // These checks come before the content is read, so an oversized file is never loaded.
  if (!bizim_klasorumuz(staging) || ::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) > kKayitEnFazla || !yalniz_kullanicinin(p)) {
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return kayit_coz(text.str());
}

std::optional<fs::path> hazirliktaki_agac(const fs::path& staging) {
  std::error_code ec;
  std::optional<fs::path> found;
  for (const auto& e : fs::directory_iterator(staging, ec)) {
    const std::string name = e.path().filename().string();
    // Matching by prefix also skips the ".yeni" file an interrupted kaydi_yaz may leave, which
    // would otherwise count as a foreign entry.
    if (name.starts_with(kHazirlikKaydiAdi)) continue;
    // A second entry, a plain file or a link makes the answer nullopt, as does an empty folder,
    // where `found` is never set.
    if (found || !e.is_directory(ec) || e.is_symlink(ec)) return std::nullopt;
    found = e.path();
  }
  if (ec) return std::nullopt;
  return found;
}

// A missing birth time does not fail the call: `dogum` stays empty and the record then carries
// only device and inode.
std::optional<KlasorKimligi> klasor_kimligi(const fs::path& folder) {
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return KlasorKimligi{.dev = static_cast<uint64_t>(st.st_dev),
                       .ino = static_cast<uint64_t>(st.st_ino),
                       .dogum = dogum_zamani(folder)};
}

// Once the record holds a birth time, the device is not consulted: if the folder's own birth time
// cannot be read now, the empty value differs from the recorded one and the answer is false.
bool kayitli_klasor(const KlasorKimligi& kayitli, const fs::path& folder) {
  const auto id = klasor_kimligi(folder);
  if (!id || id->ino != kayitli.ino) return false;
  // Without a recorded birth time (an older shell's record, a file system that keeps none) the device number
  // stands in for it, as it always did.
  if (kayitli.dogum) return id->dogum == kayitli.dogum;
  return id->dev == kayitli.dev;
}

bool yeni_agac_yerinde(const HazirlikKaydi& kayit, const KurulumYeri& yer) {
  // The state is tested first because the recorded identity is only meaningful once the new tree
  // is complete; before that its fields may still be zero.
  return kayit.durum == HazirlikDurumu::KanitBekliyor && kayitli_klasor(kayit.yeni_agac, yer.folder);
}

}  // namespace lunvar
