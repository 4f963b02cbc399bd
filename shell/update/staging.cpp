#include "update/staging.h"

#include <sys/stat.h>

#include <fstream>

#include "update/flush.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;

constexpr const char* kAciliyor = "aciliyor";
constexpr const char* kKanitBekliyor = "kanit-bekliyor";
constexpr const char* kGeriAlindi = "geri-alindi";
// A version and two numbers; anything longer is not a record.
constexpr std::uintmax_t kKayitEnFazla = 4096;

const char* durum_adi(HazirlikDurumu d) {
  switch (d) {
    case HazirlikDurumu::Aciliyor: return kAciliyor;
    case HazirlikDurumu::KanitBekliyor: return kKanitBekliyor;
    case HazirlikDurumu::GeriAlindi: return kGeriAlindi;
  }
  return kAciliyor;
}
}  // namespace

std::string staging_prefix(const KurulumYeri& yer) { return "." + yer.folder.filename().string() + ".guncelleme-"; }

Status kaydi_yaz(const fs::path& staging, const HazirlikKaydi& kayit) {
  const fs::path tmp = staging / (std::string(kHazirlikKaydiAdi) + ".yeni");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << durum_adi(kayit.durum) << "\n" << kayit.surum << "\n" << kayit.dev << "\n" << kayit.ino << "\n"
        << kayit.baslatma << "\n";
    out.flush();
    if (!out) return err("could not write the install's record in " + staging.string());
  }
  // The record's bytes reach the disk before its name does.
  if (auto flushed = dosyayi_diske_yaz(tmp); !flushed) return flushed;
  std::error_code ec;
  fs::rename(tmp, staging / kHazirlikKaydiAdi, ec);
  if (ec) return err("could not write the install's record in " + staging.string() + ": " + ec.message());
  return klasoru_diske_yaz(staging);
}

std::optional<HazirlikKaydi> kaydi_oku(const fs::path& staging) {
  const fs::path p = staging / kHazirlikKaydiAdi;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(p, ec)) || fs::file_size(p, ec) > kKayitEnFazla || ec) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  std::string durum, surum;
  HazirlikKaydi k;
  if (!std::getline(in, durum) || !std::getline(in, surum) || !(in >> k.dev >> k.ino >> k.baslatma)) return std::nullopt;
  if (durum == kAciliyor) k.durum = HazirlikDurumu::Aciliyor;
  else if (durum == kKanitBekliyor) k.durum = HazirlikDurumu::KanitBekliyor;
  else if (durum == kGeriAlindi) k.durum = HazirlikDurumu::GeriAlindi;
  else return std::nullopt;
  k.surum = surum;
  return k;
}

std::optional<fs::path> hazirliktaki_agac(const fs::path& staging) {
  std::error_code ec;
  std::optional<fs::path> found;
  for (const auto& e : fs::directory_iterator(staging, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(kHazirlikKaydiAdi)) continue;
    if (found || !e.is_directory(ec) || e.is_symlink(ec)) return std::nullopt;
    found = e.path();
  }
  if (ec) return std::nullopt;
  return found;
}

std::optional<std::pair<uint64_t, uint64_t>> klasor_kimligi(const fs::path& folder) {
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::pair<uint64_t, uint64_t>(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

bool yeni_agac_yerinde(const HazirlikKaydi& kayit, const KurulumYeri& yer) {
  const auto id = klasor_kimligi(yer.folder);
  return kayit.durum == HazirlikDurumu::KanitBekliyor && id && id->first == kayit.dev && id->second == kayit.ino;
}

}  // namespace lunvar
