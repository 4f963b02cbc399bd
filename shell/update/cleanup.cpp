#include "update/cleanup.h"

#include <sys/stat.h>

#include "update/staging.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;

// The staging folders beside the installation (real folders, never links).
std::vector<fs::path> staging_folders(const KurulumYeri& yer) {
  const std::string prefix = staging_prefix(yer);
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(yer.folder.parent_path(), ec)) {
    if (e.path().filename().string().starts_with(prefix) && e.is_directory(ec) && !e.is_symlink(ec)) {
      out.push_back(e.path());
    }
  }
  return out;
}

void remove_into(const fs::path& staging, std::vector<std::string>& errors) {
  if (auto s = agaci_kaldir(staging); !s) errors.push_back(s.error());
}

// A staging folder without a record (an older shell's, or a kill before the record): ours when it is empty
// or its one tree carries the marker.
bool unrecorded_but_ours(const fs::path& staging, const KurulumYeri& yer) {
  std::error_code ec;
  if (fs::is_empty(staging, ec)) return true;
  const auto tree = hazirliktaki_agac(staging);
  return tree && isaretli_mi(*tree, yer);
}
}  // namespace

Status agaci_kaldir(const fs::path& tree) {
  std::error_code ec;
  // Folders first get their owner's write and search bits back (a 0555 folder in a tree otherwise keeps
  // its entries); links are never followed.
  for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      ::chmod(it->path().c_str(), S_IRWXU);
    }
  }
  ::chmod(tree.c_str(), S_IRWXU);
  ec.clear();
  fs::remove_all(tree, ec);
  if (ec) return err("could not remove " + tree.string() + ": " + ec.message());
  return {};
}

TemizlikSonucu eski_kurulumlari_temizle(const KurulumYeri& yer) {
  TemizlikSonucu out;
  for (const auto& staging : staging_folders(yer)) {
    const auto kayit = kaydi_oku(staging);
    if (!kayit) {
      if (unrecorded_but_ours(staging, yer)) remove_into(staging, out.hatalar);
      else out.hatalar.push_back(staging.string() + " was left alone: it holds nothing of an installation");
      continue;
    }
    if (yeni_agac_yerinde(*kayit, yer)) {
      out.kanit_bekleniyor = true;
      continue;
    }
    if (kayit->durum == HazirlikDurumu::GeriAlindi) out.geri_alinan_surumler.push_back(kayit->surum);
    remove_into(staging, out.hatalar);
  }
  return out;
}

std::vector<std::string> kanitlandi(const KurulumYeri& yer) {
  std::vector<std::string> errors;
  for (const auto& staging : staging_folders(yer)) {
    if (auto kayit = kaydi_oku(staging); kayit && yeni_agac_yerinde(*kayit, yer)) {
      // The record goes first: should the tree resist removal, no later start takes it for a version
      // that never proved itself.
      std::error_code ec;
      fs::remove(staging / kHazirlikKaydiAdi, ec);
      if (ec) errors.push_back("could not remove " + (staging / kHazirlikKaydiAdi).string() + ": " + ec.message());
      remove_into(staging, errors);
    }
  }
  return errors;
}

}  // namespace lunvar
