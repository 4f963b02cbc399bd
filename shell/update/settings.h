#pragma once
// Where updates come from and whose signature they must carry, fixed when the shell is built.
#include <array>
#include <string>

namespace lunvar {

struct GuncellemeAyarlari {
  // The manifest addresses, in the order they are tried.
  std::array<std::string, 2> endpoints;
  // Base64 of the minisign public key file.
  std::string pubkey;
  // This build's key in the manifest's `platforms`.
  std::string platform;
};

GuncellemeAyarlari guncelleme_ayarlari();
// "linux-x86_64", "darwin-x86_64", "darwin-aarch64" (or the same pattern for another build target).
std::string platform_anahtari();

}  // namespace lunvar
