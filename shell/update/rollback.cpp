// Linked into the process entry too: nothing here needs more than the C library and the file system.
#include "update/rollback.h"

#include "update/flush.h"
#include "update/staging.h"
#include "update/swap.h"

namespace lunvar {

namespace fs = std::filesystem;

Status eski_kuruluma_don(const KurulumYeri& yer, const fs::path& staging) {
  auto kayit = kaydi_oku(staging);
  if (!kayit || !yeni_agac_yerinde(*kayit, yer)) return err("no earlier installation is left to go back to");
  const auto old_tree = hazirliktaki_agac(staging);
  if (!old_tree || !isaretli_mi(*old_tree, yer)) return err("no earlier installation is left to go back to");
  if (auto back = agaclari_degistir(*old_tree, yer.folder); !back) return back;
  kayit->durum = HazirlikDurumu::GeriAlindi;
  auto recorded = kaydi_yaz(staging, *kayit);
  (void)klasoru_diske_yaz(yer.folder.parent_path());
  return recorded;
}

namespace {
// The staging folder whose new tree is in the installation's place, waiting for its proof.
std::optional<fs::path> bekleyen_hazirlik(const KurulumYeri& yer) {
  const std::string prefix = staging_prefix(yer);
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(yer.folder.parent_path(), ec)) {
    if (!e.path().filename().string().starts_with(prefix) || !e.is_directory(ec) || e.is_symlink(ec)) continue;
    if (const auto kayit = kaydi_oku(e.path()); kayit && yeni_agac_yerinde(*kayit, yer)) return e.path();
  }
  return std::nullopt;
}
}  // namespace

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
  const auto kayit = kaydi_oku(*staging);
  if (!kayit) return std::nullopt;
  if (kayit->baslatma == 0) {
    // Installed, but the quit won over the restart: this start is its first try.
    yeni_surum_baslatiliyor(yer);
    return std::nullopt;
  }
  if (auto back = eski_kuruluma_don(yer, *staging); !back) {
    return "[lunvar] " + kayit->surum + " sürümü kendini kanıtlayamadı, eski kurulum geri konamadı: " + back.error();
  }
  return "[lunvar] " + kayit->surum + " sürümü önceki açılışta kendini kanıtlayamadı — eski kurulum geri kondu.";
}

}  // namespace lunvar
