#pragma once
// Where updates come from and whose signature they must carry, fixed when the shell is built.
#include <array>
#include <optional>
#include <string>

#include "update/stream_get.h"

namespace lunvar {

struct GuncellemeAyarlari {
  // The manifest addresses, in the order they are tried.
  std::array<std::string, 2> endpoints;
  // Base64 of the minisign public key file.
  std::string pubkey;
  // This build's key in the manifest's `platforms`.
  std::string platform;
  // How slow and how long the manifest's and the archive's transfers may be.
  AktarimSinirlari aktarim;
};

GuncellemeAyarlari guncelleme_ayarlari();
// Why these settings name no real feed (only the build's placeholder hosts), or nullopt when they do.
std::optional<std::string> guncelleme_kapali_mi(const GuncellemeAyarlari& ayarlar);
// Whether this build takes the feed and key from the environment (a test build).
bool test_kapisi_acik();
// "linux-x86_64", "darwin-x86_64", "darwin-aarch64" (or the same pattern for another build target).
std::string platform_anahtari();

}  // namespace lunvar
