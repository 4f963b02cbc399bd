/*
 * Checks which version texts parse, how parsed versions rank, and when an offered version replaces
 * the running one. The ranking and install tests dereference the parse result unchecked, so their
 * tables may hold only strings that parse.
 */
#include <gtest/gtest.h>

#include "update/semver.h"

namespace lunvar {
namespace {

TEST(Semver, ReadsVersionsWithOptionalV) {
  for (const char* ok : {"1.2.3", "v1.2.3", "0.0.0", "1.2.3-rc.1", "1.2.3+build.5", "v10.20.30-alpha-1.x+sha.0a1"}) {
    EXPECT_TRUE(surum_coz(ok).has_value()) << ok;
  }
  // Leading zeros are refused in the three numbers and in a numeric pre-release part, and
  // surrounding spaces are not trimmed.
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3+", "1..3",
                          "1.2.3-a..b", "vv1.2.3", " 1.2.3", "1.2.3 "}) {
    EXPECT_FALSE(surum_coz(bad).has_value()) << bad;
  }
}

// Numeric parts compare as numbers: beta.2 ranks below beta.11, though as text 11 would come
// first. Build metadata counts too, unlike in standard semver precedence.
TEST(Semver, OrdersByNumbersThenPreReleaseThenBuild) {
  // Each row: lower, higher.
  const std::pair<const char*, const char*> rows[] = {
      {"1.2.175", "1.2.176"},          {"1.2.9", "1.2.10"},           {"1.9.0", "1.10.0"},
      {"1.99.99", "2.0.0"},            {"1.2.3-rc.1", "1.2.3"},       {"1.2.3-alpha", "1.2.3-alpha.1"},
      {"1.2.3-alpha.1", "1.2.3-alpha.beta"}, {"1.2.3-beta.2", "1.2.3-beta.11"}, {"1.2.3-beta", "1.2.3-rc.1"},
      {"1.2.3", "1.2.3+1"},            {"1.2.3+1", "1.2.3+2"},        {"1.2.3+b", "1.2.3+c"},
  };
  for (const auto& [low, high] : rows) {
    const auto a = *surum_coz(low);
    const auto b = *surum_coz(high);
    EXPECT_LT(surum_karsilastir(a, b), 0) << low << " < " << high;
    EXPECT_GT(surum_karsilastir(b, a), 0) << high << " > " << low;
  }
  EXPECT_EQ(surum_karsilastir(*surum_coz("v1.2.3-rc.1+x"), *surum_coz("1.2.3-rc.1+x")), 0);
}

// With mixed set, an equal version installs again but a lower one still does not. Even then
// 1.2.175+02 does not replace 1.2.175+2, so those two must not compare equal.
TEST(Semver, ComparatorInstallsNewerOrTheSameOnlyWhenMixed) {
  struct Row {
    const char* running;
    const char* offered;
    bool mixed;
    bool install;
  } rows[] = {
      {"1.2.175", "1.2.176", false, true},  {"1.2.175", "1.2.175", false, false},
      {"1.2.175", "1.2.175", true, true},   {"1.2.175", "v1.2.175", true, true},
      {"1.2.175", "1.2.174", true, false},  {"1.2.175", "1.2.174", false, false},
      {"1.2.175", "1.2.175+2", true, true}, {"1.2.175+2", "1.2.175+02", true, false},
      {"1.2.175", "1.2.175-rc.1", true, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(guncelleme_mi(*surum_coz(r.running), *surum_coz(r.offered), r.mixed), r.install)
        << r.running << " / " << r.offered << " mixed " << r.mixed;
  }
}

}  // namespace
}  // namespace lunvar
