#include "update/cleanup.h"

#include <sys/stat.h>

#include "update/flush.h"
#include "update/staging.h"

namespace lunvar {

namespace {
namespace fs = std::filesystem;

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
// A roll-back put the old tree back but could not say so (a full disk): the record still waits for the proof
// of a new tree that is now the staging folder's own.
bool geri_alindi_kaydi_yazilamadi(const fs::path& staging, const HazirlikKaydi& kayit) {
  if (kayit.durum != HazirlikDurumu::KanitBekliyor) return false;
  const auto tree = hazirliktaki_agac(staging);
  return tree && kayitli_klasor(kayit.yeni_agac, *tree);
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

TemizlikSonucu eski_kurulumlari_temizle(const KurulumYeri& yer, const GeriAlinaniKaydet& kaydet) {
  TemizlikSonucu out;
  for (const auto& staging : hazirlik_klasorleri(yer)) {
    if (auto ours = bizim_klasorumuz(staging); !ours) {
      out.hatalar.push_back(staging.string() + " was left alone: " + ours.error());
      continue;
    }
    const auto kayit = kaydi_oku(staging);
    if (!kayit) {
      if (kayit_dosyasi_var(staging)) {
        out.hatalar.push_back(staging.string() + " was left alone: its record could not be read");
      } else if (unrecorded_but_ours(staging, yer)) {
        remove_into(staging, out.hatalar);
      } else {
        out.hatalar.push_back(staging.string() + " was left alone: it holds nothing of an installation");
      }
      continue;
    }
    if (yeni_agac_yerinde(*kayit, yer)) {
      out.kanit_bekleniyor = true;
      continue;
    }
    if (kayit->durum == HazirlikDurumu::GeriAlindi || geri_alindi_kaydi_yazilamadi(staging, *kayit)) {
      if (auto kept = kaydet(kayit->surum); !kept) {
        out.hatalar.push_back(staging.string() + " was kept: the failed version " + kayit->surum +
                              " could not be remembered: " + kept.error());
        continue;
      }
      out.geri_alinan_surumler.push_back(kayit->surum);
    }
    remove_into(staging, out.hatalar);
  }
  return out;
}

std::vector<std::string> kanitlandi(const KurulumYeri& yer) {
  std::vector<std::string> errors;
  for (const auto& staging : hazirlik_klasorleri(yer)) {
    auto kayit = kaydi_oku(staging);
    if (!kayit || !yeni_agac_yerinde(*kayit, yer)) continue;
    // The record goes first, and its removal reaches the disk before any of the tree goes: should the
    // removal stop half-way (a power cut, a tree that resists), no later start takes what is left for a way
    // back, nor the proved version for one that failed.
    std::error_code ec;
    fs::remove(staging / kHazirlikKaydiAdi, ec);
    if (ec) {
      errors.push_back("could not remove " + (staging / kHazirlikKaydiAdi).string() + ": " + ec.message());
      continue;
    }
    if (auto flushed = klasoru_diske_yaz(staging); !flushed) {
      errors.push_back(flushed.error());
      continue;
    }
    remove_into(staging, errors);
  }
  return errors;
}

}  // namespace lunvar
