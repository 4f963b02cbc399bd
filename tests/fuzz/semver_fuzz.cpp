// Versions from the manifest, parsed and compared: the comparison must be a total order whatever the text,
// or an update could be offered back and forth between two versions.
#include <cstdint>
#include <optional>

#include "fuzz_check.h"
#include "update/semver.h"

namespace {
// Only the direction of a comparison counts, so 7 becomes 1 and -7 becomes -1. Without this,
// results of different size could not be compared with each other.
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Up to three versions, one per line.
  const auto [first, rest] = fuzz::split_once(fuzz::text_of(data, size), '\n');
  // A missing line leaves an empty text for the parser. The third text keeps any further newlines,
  // so it may span several lines.
  const auto [second, third] = fuzz::split_once(rest, '\n');
  const std::optional<lunvar::Surum> a = lunvar::surum_coz(first);
  const std::optional<lunvar::Surum> b = lunvar::surum_coz(second);
  const std::optional<lunvar::Surum> c = lunvar::surum_coz(third);
  if (a) {
    fuzz::require(lunvar::surum_karsilastir(*a, *a) == 0, "a version equals itself");
    fuzz::require(lunvar::surum_coz(lunvar::v_siz(first)).has_value(), "the text without its \"v\" still parses");
    fuzz::require(!lunvar::guncelleme_mi(*a, *a, false), "a version is no update to itself");
    // The last argument marks a mixed installation: with it equal versions count as an update,
    // without it only a greater one does.
    fuzz::require(lunvar::guncelleme_mi(*a, *a, true), "a mixed installation takes the same release again");
  }
  if (a && b) {
    const int ab = sign(lunvar::surum_karsilastir(*a, *b));
    const int ba = sign(lunvar::surum_karsilastir(*b, *a));
    // Zero is its own negative, so this also demands that both directions say equal together.
    fuzz::require(ab == -ba, "a < b and b < a never both hold, and equality is symmetric");
    fuzz::require(lunvar::guncelleme_mi(*a, *b, false) == (ab < 0), "an update is exactly a greater version");
    fuzz::require(!(lunvar::guncelleme_mi(*a, *b, false) && lunvar::guncelleme_mi(*b, *a, false)),
                  "never an update in both directions");
  }
  if (a && b && c) {
    const int ab = sign(lunvar::surum_karsilastir(*a, *b));
    const int bc = sign(lunvar::surum_karsilastir(*b, *c));
    const int ac = sign(lunvar::surum_karsilastir(*a, *c));
    if (ab <= 0 && bc <= 0) fuzz::require(ac <= 0, "the order is transitive");
    // Stricter than the line above: with ab = 0 and bc = -1, that one would accept ac = 0, while
    // this one demands -1.
    if (ab == 0) fuzz::require(ac == bc, "equal versions compare alike against a third");
  }
  return 0;
}
