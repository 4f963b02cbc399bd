#pragma once
// Semantic versions as the update manifest and the shell write them: MAJOR.MINOR.PATCH, an optional
// pre-release after "-", optional build metadata after "+", and an optional leading "v".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvar {

struct Surum {
  uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers after "-"
  std::vector<std::string> build;  // dot-separated identifiers after "+"
};

// nullopt when `text` is not a semantic version.
std::optional<Surum> surum_coz(std::string_view text);
// Negative, zero or positive as `a` is below, equal to or above `b`. Order: major, minor, patch, then the
// pre-release (a version without one is above any with one), then build metadata (a version without it is
// below any with it; identifiers compare like pre-release ones).
int surum_karsilastir(const Surum& a, const Surum& b);
// The update comparator: the offered version is an update when it is greater than the running one, or
// when the installation is mixed and both are equal in all five parts (the same release is reinstalled).
bool guncelleme_mi(const Surum& calisan, const Surum& sunulan, bool karma);
// The version text without its optional leading "v".
std::string_view v_siz(std::string_view text);

}  // namespace lunvar
