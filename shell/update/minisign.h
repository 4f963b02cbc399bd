#pragma once
// Minisign signatures, checked with libsodium. Only the prehashed form ("ED": Ed25519 over the BLAKE2b-512
// of the file) is accepted; the global signature over the trusted comment is always checked, and the
// trusted comment must name the version the manifest offers and this build's platform, so that neither an
// old signed archive nor the same version's archive for another platform can be passed off under a manifest.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace lunvar {

using Blake2b512 = std::array<uint8_t, 64>;

struct AcikAnahtar {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> key{};
};

struct MinisignImzasi {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<uint8_t, 64> global_signature{};
};

// The configured key: Base64 of a minisign public key file (a comment line, then the key line).
Result<AcikAnahtar> acik_anahtar_coz(std::string_view base64_of_file);
// The manifest's `signature`: Base64 of a minisign signature file.
Result<MinisignImzasi> imza_coz(std::string_view base64_of_file);
// Checks the signature of a file whose BLAKE2b-512 is `hash`, and that the trusted comment carries
// `version:<surum>` (leading "v" ignored on both sides) and `platform:<platform>`. Shells before the platform
// token read only the version token and skip the others, so one comment serves them too.
Status imza_dogrula(const AcikAnahtar& key, const MinisignImzasi& sig, const Blake2b512& hash,
                    std::string_view surum, std::string_view platform);

}  // namespace lunvar
