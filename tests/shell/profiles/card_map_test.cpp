/*
 * Checks how a card's fingerprint is tied to a profile in `profil-kartlar.json` and found again.
 * Recording takes the profile from the caller or, when that is blank, from the process's command
 * line, which the fixture sets to "ofis". Recording and lookup both turn the fingerprint into the
 * same trimmed, upper-case key. The tests compare the file's exact text, so a change in
 * indentation or key order fails them too.
 */
#include "profiles/card_map.h"

#include <gtest/gtest.h>

#include "profiles/profile_name.h"
#include "temp_home.h"

namespace lunvar {
namespace {

using testing::read_text;
using testing::TempHome;
using testing::write_text;

// The command line is global state, so it is set before and emptied after each test. Each test
// also gets its own home folder, and no recorded card carries over.
class CardMap : public ::testing::Test {
 protected:
  void SetUp() override { komut_satiri_kur({"lunvar", "--profil", "ofis"}); }
  void TearDown() override { komut_satiri_kur({}); }
  TempHome home;
  std::filesystem::path file() const { return home.root() / "profil-kartlar.json"; }
};

TEST_F(CardMap, FingerprintKeyIsTrimmedAndUpperCasedWithoutTurkishRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  ab12cd \n", "AB12CD"},
      {"iı", "II"},          // dotted i → I, never İ; dotless ı → I
      {"straße", "STRASSE"},  // full default mapping
      {"\xE2\x80\x83" "x\xC2\xA0", "X"},
      {"   ", ""},
  };
  for (const auto& [in, key] : cases) EXPECT_EQ(parmakizi_anahtari(in), key) << in;
}

TEST_F(CardMap, RecordsForThisProfileAndFindsTheCardAgainInAnyCase) {
  ASSERT_TRUE(profil_kart_kaydet("  ab:cd:ef  "));
  EXPECT_EQ(kartin_profili("AB:CD:EF"), "ofis");
  EXPECT_EQ(kartin_profili("ab:cd:ef"), "ofis");
  // The stored key is the trimmed, upper-case form and not the text passed in.
  EXPECT_EQ(read_text(file()), "{\n  \"AB:CD:EF\": \"ofis\"\n}");
  EXPECT_EQ(kartin_profili("12"), std::nullopt);
}

TEST_F(CardMap, RecordingFromAnotherProfileMovesTheCard) {
  ASSERT_TRUE(profil_kart_kaydet("k1"));
  komut_satiri_kur({"lunvar", "--profil=ev"});
  // "k1" and "K1" give the same key, so this replaces the first entry instead of adding a second.
  ASSERT_TRUE(profil_kart_kaydet("K1"));
  EXPECT_EQ(kartin_profili("k1"), "ev");
}

TEST_F(CardMap, RecordsForTheVaultThePageShowsWhenItNamesOne) {
  // The shell started for "ofis"; the page has switched to another vault since.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mehmetkaya", "mehmetkaya"},
      {"  ayse2 ", "ayse2"},
      {"", "ofis"},     // no vault named: this shell's profile
      {" \t ", "ofis"},
  };
  for (const auto& [profil, beklenen] : cases) {
    // Every round records the same card over the previous one. The third round must turn "ayse2"
    // back into "ofis", which shows that a blank name is not simply ignored.
    ASSERT_TRUE(profil_kart_kaydet("k7", profil)) << profil;
    EXPECT_EQ(kartin_profili("K7"), beklenen) << profil;
  }
}

TEST_F(CardMap, BlankFingerprintIsRefusedAndNothingIsWritten) {
  auto r = profil_kart_kaydet(" \t ");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "parmak izi boş");
  // The refusal comes before any write, so the file is not even created.
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(kartin_profili(""), std::nullopt);
  write_text(file(), "{\"\":\"elle\"}");
  EXPECT_EQ(kartin_profili("  "), "elle");  // an empty key stored by hand is looked up like any other
}

TEST_F(CardMap, UnusableFilesReadAsEmptyAndTheNextRecordingReplacesThem) {
  // An array, an empty file, a bare string, an object cut short and a key with an invalid byte:
  // none yields an entry, and the next recording starts from an empty object.
  for (const std::string bad : {"[\"K9\",\"ofis\"]", "", "\"metin\"", "{\"K9\":", "{\"K\xFF\":\"x\"}"}) {
    write_text(file(), bad);
    EXPECT_EQ(kartin_profili("K9"), std::nullopt) << bad;
    ASSERT_TRUE(profil_kart_kaydet("yeni")) << bad;
    EXPECT_EQ(read_text(file()), "{\n  \"YENI\": \"ofis\"\n}") << bad;
    // Clears a copy set aside under this name before the next round; removing a file that does not
    // exist is no error.
    std::filesystem::remove(file().string() + ".bozuk");
  }
}

TEST_F(CardMap, ValuesThatAreNotNamesAreKeptButNeverAnswered) {
  write_text(file(), "{\"K1\":7,\"K2\":\"ev\"}");
  EXPECT_EQ(kartin_profili("k1"), std::nullopt);
  ASSERT_TRUE(profil_kart_kaydet("k3"));
  // K1's number is written back untouched beside the new entry.
  EXPECT_EQ(read_text(file()), "{\n  \"K1\": 7,\n  \"K2\": \"ev\",\n  \"K3\": \"ofis\"\n}");
}

}  // namespace
}  // namespace lunvar
