#pragma once
// The self-update facility as the update task uses it: check the manifest with a version comparator,
// download and verify the archive with a per-block callback, install it with a before-exit hook. One
// object per task; it remembers the update it found and the archive it downloaded.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/result.h"
#include "update/download.h"
#include "update/install.h"
#include "update/manifest.h"
#include "update/settings.h"

namespace lunvar {

// Running version, offered version: whether the offered one is to be installed.
using SurumKarsilastirici = std::function<bool(const Surum& calisan, const Surum& sunulan)>;
// Runs right before the installation replaces the running files.
using CikisOncesi = std::function<void()>;

class Guncelleyici {
 public:
  virtual ~Guncelleyici() = default;
  // The version the manifest offers when the comparator wants it; nullopt when there is no update.
  virtual Result<std::optional<std::string>> denetle() = 0;
  // Downloads and verifies the update found by denetle.
  virtual Status indir(const ParcaIsleyici& on_block) = 0;
  // Installs the downloaded update.
  virtual Status kur() = 0;
  // The installed update is about to be started by the restart: the start is counted, so that the next
  // start can tell a new version that failed from one never tried.
  virtual void yeniden_baslatilacak() {}
};

struct GuncelleyiciAyari {
  GuncellemeAyarlari ayarlar;
  std::string calisan_surum;
  std::filesystem::path download_folder;
  std::filesystem::path own_executable;
  SurumKarsilastirici karsilastir;
  CikisOncesi cikis_oncesi;
  // The shell's stop: a check or a download under way ends at once when the shell quits.
  std::stop_token stop;
  KurulumAdimi adim;  // optional, for tests
};

// The signed-update facility: refuses a bad public key, an unknown installation or a running version
// that is not a semantic version.
Result<std::unique_ptr<Guncelleyici>> imzali_guncelleyici(GuncelleyiciAyari ayar);

}  // namespace lunvar
