#include "update/updater.h"

#include "update/failed_versions.h"
#include "update/manifest_fetch.h"
#include "update/minisign.h"
#include "update/rollback.h"

namespace lunvar {

namespace {
class ImzaliGuncelleyici final : public Guncelleyici {
 public:
  ImzaliGuncelleyici(GuncelleyiciAyari ayar, AcikAnahtar key, Surum calisan, KurulumYeri yer)
      : ayar_(std::move(ayar)), key_(key), calisan_(std::move(calisan)), yer_(std::move(yer)) {}

  Result<std::optional<std::string>> denetle() override {
    auto m = manifest_getir(ayar_.ayarlar.endpoints, ayar_.ayarlar.platform, ayar_.stop, ayar_.ayarlar.aktarim);
    if (!m) return err(m.error());
    if (!*m || !ayar_.karsilastir(calisan_, (*m)->surum)) return std::optional<std::string>();
    // A version that was installed once and did not start is not offered again; a greater one is.
    if (geri_alinan_surum_mu(ayar_.download_folder, (*m)->version)) return std::optional<std::string>();
    found_ = std::move(**m);
    return std::optional<std::string>(found_->version);
  }

  Status indir(const ParcaIsleyici& on_block) override {
    if (!found_) return err("no update was found to download");
    // Only a folder the product made, holding nothing else, is ever replaced: checked before a byte is fetched
    // (and again right before the exchange).
    if (auto own = duzeni_denetle(yer_.folder, yer_); !own) return own;
    // The signature is read before a byte is fetched: a malformed one need not cost a download.
    auto sig = imza_coz(found_->signature);
    if (!sig) return err(sig.error());
    auto got = arsivi_indir(found_->url, ayar_.download_folder, on_block, kArchiveMaxBytes, ayar_.stop,
                            ayar_.ayarlar.aktarim);
    if (!got) return err(got.error());
    if (auto ok = imza_dogrula(key_, *sig, got->hash, found_->version, ayar_.ayarlar.platform); !ok) return ok;
    archive_ = std::move(*got);
    return {};
  }

  Status kur() override {
    if (!archive_) return err("no verified archive to install");
    auto staging = guncellemeyi_kur(archive_->file.fd(), yer_, found_->version, ayar_.cikis_oncesi, ayar_.adim);
    if (!staging) return err(staging.error());
    geri_donusu_hazirla(yer_, *staging);
    return {};
  }

  void yeniden_baslatilacak() override { yeni_surum_baslatiliyor(yer_); }

 private:
  GuncelleyiciAyari ayar_;
  AcikAnahtar key_;
  Surum calisan_;
  KurulumYeri yer_;
  std::optional<Manifest> found_;
  std::optional<IndirilenArsiv> archive_;
};
}  // namespace

Result<std::unique_ptr<Guncelleyici>> imzali_guncelleyici(GuncelleyiciAyari ayar) {
  auto key = acik_anahtar_coz(ayar.ayarlar.pubkey);
  if (!key) return err(key.error());
  auto calisan = surum_coz(ayar.calisan_surum);
  if (!calisan) return err("the running version is not a semantic version: " + ayar.calisan_surum);
  auto yer = kurulum_yeri(ayar.own_executable);
  if (!yer) return err(yer.error());
  if (ayar.download_folder.empty()) return err("no download folder");
  if (!ayar.karsilastir) ayar.karsilastir = [](const Surum& a, const Surum& b) { return guncelleme_mi(a, b, false); };
  return std::unique_ptr<Guncelleyici>(
      std::make_unique<ImzaliGuncelleyici>(std::move(ayar), *key, std::move(*calisan), std::move(*yer)));
}

}  // namespace lunvar
