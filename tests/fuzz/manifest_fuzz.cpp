// The update manifest as the network delivers it: whatever the body, either a refusal or a manifest whose
// every field the later steps rely on holds.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "update/address_policy.h"
#include "update/manifest.h"
#include "update/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto m = lunvar::manifest_coz(fuzz::text_of(data, size), "linux-x86_64");
  if (!m) {
    fuzz::require(!m.error().empty(), "a refusal says why");
    return 0;
  }
  fuzz::require(lunvar::surum_coz(m->version).has_value(), "an accepted version parses");
  fuzz::require(lunvar::surum_karsilastir(*lunvar::surum_coz(m->version), m->surum) == 0,
                "the parsed version is the written one");
  fuzz::require(lunvar::guncelleme_adresi_kabul(m->url), "an accepted archive address passes the address policy");
  fuzz::require(!m->signature.empty(), "an accepted manifest carries a signature");
  return 0;
}
