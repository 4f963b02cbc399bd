/*
 * Checks the list of profiles kept in `profiller.json` and how one is forgotten. The file maps
 * each name to an offset that is added to the base port 8791. Forgetting a profile rewrites that
 * file first and then drops the profile's entries from the card map, so the tests look at both
 * files. Each case works in a temporary home of its own.
 */
#include "profiles/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "profiles/card_map.h"
#include "temp_home.h"

namespace lunvar {
namespace {

using testing::read_text;
using testing::TempHome;
using testing::write_text;
using List = std::vector<std::pair<std::string, uint16_t>>;

TEST(Profiller, ListsTheRegistryWithTheDefaultProfileAtItsOwnPort) {
  struct Case {
    std::optional<std::string> file;
    List expected;
  };
  // Well-formed JSON swollen by 17 MiB of blanks. It must count as empty, so neither "a" nor "b"
  // appears in the list.
  const std::string huge = "{\"a\":1," + std::string(17 * 1024 * 1024, ' ') + "\"b\":2}";
  // Ports are 8791 plus the offset: 1 gives 8792, and 65535 gives 74326 - 65536 = 8790. The
  // default stays at 8791 whatever the file says, so its stored 5 does not make 8796. Names sort
  // by byte value, which puts "B" before "a".
  const std::vector<Case> cases = {
      {std::nullopt, {{"varsayilan", 8791}}},
      {"{\"ofis\":1,\"varsayilan\":5}", {{"ofis", 8792}, {"varsayilan", 8791}}},
      {"{\"z\":2,\"B\":3,\"a\":0}", {{"B", 8794}, {"a", 8791}, {"varsayilan", 8791}, {"z", 8793}}},
      {"{\"son\":65535}", {{"son", 8790}, {"varsayilan", 8791}}},  // the sum wraps at 16 bits
      {"", {{"varsayilan", 8791}}},
      {"[1,2]", {{"varsayilan", 8791}}},
      {"\"ofis\"", {{"varsayilan", 8791}}},
      {"{\"ofis\":1", {{"varsayilan", 8791}}},
      {"{\"of\xFFis\":1}", {{"varsayilan", 8791}}},
      // Entries that are not 16-bit offsets are passed over; the rest still count.
      {"{\"ofis\":1,\"ev\":-1,\"dev\":70000,\"yazi\":\"3\",\"kesir\":1.5}", {{"ofis", 8792}, {"varsayilan", 8791}}},
      {huge, {{"varsayilan", 8791}}},
  };
  for (const auto& c : cases) {
    TempHome home;
    if (c.file) write_text(home.root() / "profiller.json", *c.file);
    // Only the first 80 characters are shown, or a failure of the huge case would print megabytes.
    EXPECT_EQ(profiller(), c.expected) << c.file.value_or("<none>").substr(0, 80);
  }
}

TEST(ProfilUnut, RefusesOnlyTheExactDefaultName) {
  TempHome home;
  write_text(home.root() / "profiller.json", "{\"ofis\":1}");
  auto refused = profil_unut("varsayilan");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Varsayılan profil listeden çıkarılamaz.");
  // Still in its compact form, so the refusal came without a rewrite.
  EXPECT_EQ(read_text(home.root() / "profiller.json"), "{\"ofis\":1}");
  // The capital makes it another name, and forgetting a name that is not listed succeeds.
  EXPECT_TRUE(profil_unut("Varsayilan"));
}

TEST(ProfilUnut, RewritesTheRegistrySortedAndDropsTheProfilesCards) {
  TempHome home;
  write_text(home.root() / "profiller.json", "{\"z\":3,\"ofis\":1,\"a\":2,\"garip\":-4}");
  write_text(home.root() / "profil-kartlar.json", "{\"K1\":\"ofis\",\"K2\":\"ev\",\"K3\":\"ofis\"}");
  ASSERT_TRUE(profil_unut("ofis"));
  // Odd entries are written back as they were: forgetting one profile never loses another.
  EXPECT_EQ(read_text(home.root() / "profiller.json"), "{\n  \"a\": 2,\n  \"garip\": -4,\n  \"z\": 3\n}");
  // Both cards of "ofis" go, K1 and K3; the card of "ev" stays.
  EXPECT_EQ(read_text(home.root() / "profil-kartlar.json"), "{\n  \"K2\": \"ev\"\n}");
}

TEST(ProfilUnut, AMissingFileBecomesAnEmptyObject) {
  TempHome home;
  ASSERT_TRUE(profil_unut("hic-yok"));
  EXPECT_EQ(read_text(home.root() / "profiller.json"), "{}");
}

TEST(ProfilUnut, KeepsAnUnreadableFileAsideInsteadOfLosingIt) {
  TempHome home;
  write_text(home.root() / "profiller.json", "{\"ofis\":1,");
  ASSERT_TRUE(profil_unut("ev"));
  // The broken text is kept byte for byte under the new name while the registry starts again
  // empty.
  EXPECT_EQ(read_text(home.root() / "profiller.json.bozuk"), "{\"ofis\":1,");
  EXPECT_EQ(read_text(home.root() / "profiller.json"), "{}");
}

TEST(ProfilUnut, AFailedWriteIsReportedAndLeavesTheCardMapAlone) {
  TempHome home;
  write_text(home.root() / "profil-kartlar.json", "{\"K1\":\"ofis\"}");
  // The registry's name is taken by a folder, so the rename over it fails.
  std::filesystem::create_directories(home.root() / "profiller.json" / "dolu");
  auto r = profil_unut("ofis");
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().empty());
  // The cards may go only after the registry is written; otherwise a failure would leave the
  // profile listed but without its cards.
  EXPECT_EQ(read_text(home.root() / "profil-kartlar.json"), "{\"K1\":\"ofis\"}");
  // A failed write must also clear away its own temporary file, recognised by ".yazim-" in the
  // name.
  for (const auto& e : std::filesystem::directory_iterator(home.root())) {
    EXPECT_EQ(e.path().filename().string().find(".yazim-"), std::string::npos) << "temporary file left behind";
  }
}

}  // namespace
}  // namespace lunvar
