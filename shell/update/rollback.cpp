// Linked into the process entry too: nothing here needs more than the C library and the file system.
#include "update/rollback.h"

#include "update/flush.h"
#include "update/staging.h"
#include "update/swap.h"

namespace lunvar {

namespace fs = std::filesystem;

namespace {
constexpr const char* kGeriDonusYok = "no earlier installation is left to go back to";

// The old tree in `staging` may go back in the installation's place: a complete installation, and the
// staging folder, its record and every entry of the tree the running user's own, written by no one else.
Result<fs::path> geri_konacak_agac(const KurulumYeri& yer, const fs::path& staging) {
  if (auto ours = bizim_klasorumuz(staging); !ours) return err(std::string(kGeriDonusYok) + ": " + ours.error());
  const auto old_tree = hazirliktaki_agac(staging);
  if (!old_tree) return err(kGeriDonusYok);
  if (auto complete = duzeni_denetle(*old_tree, yer); !complete) {
    return err(std::string(kGeriDonusYok) + ": " + complete.error());
  }
  if (auto ours = agac_yalniz_kullanicinin(*old_tree); !ours) return err(std::string(kGeriDonusYok) + ": " + ours.error());
  return *old_tree;
}
}  // namespace

Status eski_kuruluma_don(const KurulumYeri& yer, const fs::path& staging) {
  auto kayit = kaydi_oku(staging);
  if (!kayit || !yeni_agac_yerinde(*kayit, yer)) return err(kGeriDonusYok);
  const auto old_tree = geri_konacak_agac(yer, staging);
  if (!old_tree) return err(old_tree.error());
  if (auto back = agaclari_degistir(*old_tree, yer.folder); !back) return back;
  // The exchange reaches the disk before the record says it happened: a power cut must never leave a
  // `geri-alindi` record beside the old tree, which the next start would remove as the failed one. Without
  // that flush the record stays as it was; the old tree is in place all the same.
  if (auto flushed = klasoru_diske_yaz(yer.folder.parent_path()); !flushed) return flushed;
  kayit->durum = HazirlikDurumu::GeriAlindi;
  return kaydi_yaz(staging, *kayit);
}

namespace {
// The staging folder whose new tree is in the installation's place, waiting for its proof.
std::optional<fs::path> bekleyen_hazirlik(const KurulumYeri& yer) {
  for (const auto& staging : hazirlik_klasorleri(yer)) {
    if (const auto kayit = kaydi_oku(staging); kayit && yeni_agac_yerinde(*kayit, yer)) return staging;
  }
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> kanitlanmamis_surum_calisiyor(const KurulumYeri& yer) { return bekleyen_hazirlik(yer); }

Status kanitlanmamis_surum_duzgun_bitti(const KurulumYeri& yer, const fs::path& staging) {
  auto kayit = kaydi_oku(staging);
  if (!kayit || !yeni_agac_yerinde(*kayit, yer) || kayit->baslatma == 0) return {};
  --kayit->baslatma;
  return kaydi_yaz(staging, *kayit);
}

void yeni_surum_baslatiliyor(const KurulumYeri& yer) {
  const auto staging = bekleyen_hazirlik(yer);
  if (!staging) return;
  auto kayit = kaydi_oku(*staging);
  if (!kayit) return;
  ++kayit->baslatma;
  (void)kaydi_yaz(*staging, *kayit);
}

std::optional<std::string> kanitlanmamis_guncellemeyi_geri_al(const KurulumYeri& yer) {
  const auto staging = bekleyen_hazirlik(yer);
  if (!staging) return std::nullopt;
  auto kayit = kaydi_oku(*staging);
  if (!kayit) return std::nullopt;
  std::string neden = " sürümü önceki açılışta kendini kanıtlayamadı";
  if (kayit->baslatma == 0) {
    // No start under way and none that failed (a quit won over the restart, or the last start ended
    // normally): this start is a try, counted before it runs.
    ++kayit->baslatma;
    const auto counted = kaydi_yaz(*staging, *kayit);
    if (counted) return std::nullopt;
    // Uncounted, every start would look like a first try and a crashing version would never go back (a
    // full disk): back at once, which the exchange can do without space.
    neden = " sürümünün açılışı sayılamadı (" + counted.error() + ")";
  }
  const auto back = eski_kuruluma_don(yer, *staging);
  if (back) return "[lunvar] " + kayit->surum + neden + " — eski kurulum geri kondu.";
  // What failed after the exchange (its flush, the record) leaves the old tree in place all the same.
  if (!yeni_agac_yerinde(*kayit, yer)) return "[lunvar] " + kayit->surum + neden + " — eski kurulum geri kondu; " + back.error();
  return "[lunvar] " + kayit->surum + neden + ", eski kurulum geri konamadı: " + back.error();
}

}  // namespace lunvar
