/*
 * Checks how a profile name is chosen and how it becomes a data folder. The choice depends only on
 * the arguments and the environment value passed in, so those cases need no set-up. The folder
 * depends on the home folder, which a temporary one replaces.
 */
#include "profiles/profile_name.h"

#include <gtest/gtest.h>

#include "temp_home.h"

namespace lunvar {
namespace {

// `env` is nullopt when the variable is not set at all.
struct NameCase {
  std::vector<std::string> args;
  std::optional<std::string> env;
  std::string expected;
};

TEST(ProfilAdi, ResolvesFromArgumentsEnvironmentAndDefault) {
  // The last flag wins, in either spelling; without one the environment counts, then "varsayilan".
  // A flag followed by another argument takes it as its value, even if it looks like a flag
  // itself.
  const std::vector<NameCase> cases = {
      {{"lunvar"}, std::nullopt, "varsayilan"},
      {{"lunvar"}, "  ofis \t", "ofis"},
      {{"lunvar", "--profil", "ofis", "--profil=ev"}, std::nullopt, "ev"},
      {{"lunvar", "--profil=ev", "--profil", "ofis"}, std::nullopt, "ofis"},
      {{"lunvar", "--profil"}, "ofis", "ofis"},               // a trailing flag takes nothing
      {{"lunvar", "--profil="}, std::nullopt, "varsayilan"},  // empty after trimming
      {{"lunvar", "--profil=", "x"}, "ofis", "varsayilan"},   // an explicit empty name wins over the environment
      {{"lunvar", "--profil", "  "}, std::nullopt, "varsayilan"},
      {{"lunvar", "--profil", "--profil"}, std::nullopt, "--profil"},
      {{"lunvar", "--profile=ofis"}, std::nullopt, "varsayilan"},
      {{"lunvar", "--profil", "Av. Çağrı\xC2\xA0"}, std::nullopt, "Av. Çağrı"},  // Unicode blank trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profil_adi_from(c.args, c.env), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(ProfilVeriDizini, SafeFormKeepsTheFolderBesideTheDataRoot) {
  testing::TempHome home;
  const std::string root = home.root().string();
  // Only the exact default name maps to the root itself. Elsewhere each character other than an
  // ASCII letter, digit or hyphen becomes one underscore, however many bytes it has: "şöğ" gives
  // three. The literal with invalid bytes is split because "b" would otherwise be read as part of
  // the hex escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"varsayilan", root},
      {"Varsayilan", root + "-Varsayilan"},
      {"ofis-2", root + "-ofis-2"},
      {"Av. Çağrı", root + "-Av___a_r_"},
      {"../../etc", root + "-______etc"},
      {"a/b\\c", root + "-a_b_c"},
      {std::string("x\x01y\n"), root + "-x_y_"},
      {"şöğ", root + "-___"},
      {std::string("a\xFF\xFE" "b"), root + "-a__b"},  // invalid bytes count one each
      {"", root + "-"},
  };
  for (const auto& [name, expected] : cases) {
    const std::string dir = profil_veri_dizini(name);
    EXPECT_EQ(dir, expected) << name;
    // No separator or ".." in a name may move the folder away from its place beside the root.
    EXPECT_EQ(std::filesystem::path(dir).parent_path(), home.dir()) << name;
  }
}

}  // namespace
}  // namespace lunvar
