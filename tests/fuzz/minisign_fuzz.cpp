// Minisign public keys and signature files against one fixed signed archive. Whatever the key, the
// signature and the archive bytes, only the genuine triple verifies, and nothing crashes on the way.
// Input: the key's Base64 on the first line, the signature's Base64 on the second, then the archive's bytes
// (none: the genuine archive).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "update/blake2b.h"
#include "update/minisign.h"

namespace {
// Made once with the minisign tool: its key pair signed kArchive with the trusted comment
// "version:1.2.176 platform:linux-x86_64".
constexpr std::string_view kArchive = "lunvar fuzz arsivi\n";
constexpr std::string_view kVersion = "1.2.176";
constexpr std::string_view kPlatform = "linux-x86_64";
constexpr std::string_view kKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOUNGQ0ZCNTY0OUE3RkI5NQpSV1NWKzZkSlZ2djhuSlMwbHdtbWkzUHIyK1"
    "l5dFJyRFdDZEdsVWlhOGhRcTBQUEVZdFJkUDMxVgo=";
constexpr std::string_view kSignature =
    "dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVTVis2ZEpWdnY4bkovNkx5akpyRnE0eVI5TT"
    "BlQWFjWkdFcFFvTXpMRGJWb2lMSEgxRXZ2U3RoZVpOWFZ5eGxEWFNvcCs3TFB1Y09UYzhLWnV4b3JlaDhOSjd6RHdMRmcwPQp0cnVzdGVkIGNv"
    "bW1lbnQ6IHZlcnNpb246MS4yLjE3NiBwbGF0Zm9ybTpsaW51eC14ODZfNjQKTDJKT2NZUVd6Unh1ZWJmeHp3aVF1QVZubVVBWGFLMmFRK1l6ZW"
    "cxK29EbmxYSGJtOWc0TFpLR1E1WGdKL2pnRmhjN05BSmllcVJiMGlLMXRnWmVZQUE9PQo=";

lunvar::Blake2b512 hash_of(std::string_view bytes) {
  lunvar::Blake2bAkisi h;
  h.ekle(bytes.data(), bytes.size());
  return h.bitir();
}

struct Genuine {
  lunvar::AcikAnahtar key;
  lunvar::MinisignImzasi signature;
};

const Genuine& genuine() {
  static const Genuine g = [] {
    auto key = lunvar::acik_anahtar_coz(kKey);
    auto sig = lunvar::imza_coz(kSignature);
    fuzz::require(key && sig, "the genuine key and signature parse");
    fuzz::require(lunvar::imza_dogrula(*key, *sig, hash_of(kArchive), kVersion, kPlatform).ok(),
                  "the genuine signature verifies");
    return Genuine{*key, *sig};
  }();
  return g;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Genuine& g = genuine();
  const auto [key_text, rest] = fuzz::split_once(fuzz::text_of(data, size), '\n');
  const auto [signature_text, archive_bytes] = fuzz::split_once(rest, '\n');
  const std::string_view archive = archive_bytes.empty() ? kArchive : archive_bytes;

  const auto key = lunvar::acik_anahtar_coz(key_text);
  const auto sig = lunvar::imza_coz(signature_text);
  // Each parser must also stand on its own against the genuine counterpart.
  if (key) (void)lunvar::imza_dogrula(*key, g.signature, hash_of(archive), kVersion, kPlatform);
  if (sig) (void)lunvar::imza_dogrula(g.key, *sig, hash_of(archive), kVersion, kPlatform);
  if (!key || !sig) return 0;
  if (!lunvar::imza_dogrula(*key, *sig, hash_of(archive), kVersion, kPlatform)) return 0;

  fuzz::require(key->key == g.key.key, "only the genuine key verifies");
  fuzz::require(sig->signature == g.signature.signature, "only the genuine signature verifies");
  fuzz::require(sig->trusted_comment == g.signature.trusted_comment, "the trusted comment cannot be altered");
  fuzz::require(sig->global_signature == g.signature.global_signature, "only the genuine global signature verifies");
  fuzz::require(archive == kArchive, "only the signed archive verifies");
  return 0;
}
