// The staging folder's record is written by one version and read by another, so it is read leniently: the
// five lines every shell reads, then a format line and named lines a reader takes when it knows them. A record
// that exists but cannot be read, or that another account could have written, is never acted on; its folder
// is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "update/cleanup.h"
#include "update/staging.h"
#include "installation_fixture.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

constexpr uint32_t kNobody = 65534;

TEST(StagingRecord, WhatIsWrittenReadsBackAndOlderShellsFindTheirFiveLinesFirst) {
  TempDir dir;
  const HazirlikKaydi k{.durum = HazirlikDurumu::KanitBekliyor,
                        .surum = "1.2.176",
                        .yeni_agac = {.dev = 2049, .ino = 77, .dogum = DogumZamani{.saniye = 1797574453, .nanosaniye = 5}},
                        .baslatma = 1};
  ASSERT_TRUE(kaydi_yaz(dir.path(), k).ok());
  const std::string text = testing::slurp(dir.path() / kHazirlikKaydiAdi);
  EXPECT_TRUE(text.starts_with("kanit-bekliyor\n1.2.176\n2049\n77\n1\n")) << text;
  struct stat st{};
  ASSERT_EQ(::stat((dir.path() / kHazirlikKaydiAdi).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto back = kaydi_oku(dir.path());
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_EQ(back->durum, k.durum);
  EXPECT_EQ(back->surum, k.surum);
  EXPECT_EQ(back->yeni_agac.dev, k.yeni_agac.dev);
  EXPECT_EQ(back->yeni_agac.ino, k.yeni_agac.ino);
  EXPECT_EQ(back->yeni_agac.dogum, k.yeni_agac.dogum);
  EXPECT_EQ(back->baslatma, k.baslatma);
}

TEST(StagingRecord, ReadsLenientlyButNeverGuesses) {
  const std::string head = "kanit-bekliyor\n1.2.176\n2049\n77\n1\n";
  const struct Case {
    const char* what;
    std::string text;
    bool reads;
    bool has_birth;
  } cases[] = {
      {"an older shell's five lines", head, true, false},
      {"the format line and the birth time", head + "lunvar-hazirlik-kaydi 2\ndogum: 1797574453.000000005\n", true, true},
      {"a later format with lines this shell does not know",
       head + "lunvar-hazirlik-kaydi 3\nsaglama: abc\ndogum: 1797574453.000000005\nbos satir yok\n", true, true},
      {"Windows line ends and spaces", "kanit-bekliyor\r\n1.2.176 \r\n 2049\r\n77\r\n1\r\n", true, false},
      {"one damaged byte in the state", "kanit-bekliyoR\n1.2.176\n2049\n77\n1\n", false, false},
      {"a line missing", "kanit-bekliyor\n1.2.176\n2049\n77\n", false, false},
      {"a number that is not one", "kanit-bekliyor\n1.2.176\n2049\n7x7\n1\n", false, false},
      {"a birth time that does not read", head + "lunvar-hazirlik-kaydi 2\ndogum: 1797574453.5\n", false, false},
      {"nothing", "", false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    testing::spit(dir.path() / kHazirlikKaydiAdi, c.text);
    const auto k = kaydi_oku(dir.path());
    EXPECT_EQ(k.has_value(), c.reads) << c.what;
    EXPECT_TRUE(kayit_dosyasi_var(dir.path())) << c.what;
    if (!k) continue;
    EXPECT_EQ(k->durum, HazirlikDurumu::KanitBekliyor) << c.what;
    EXPECT_EQ(k->surum, "1.2.176") << c.what;
    EXPECT_EQ(k->yeni_agac.ino, 77u) << c.what;
    EXPECT_EQ(k->baslatma, 1u) << c.what;
    EXPECT_EQ(k->yeni_agac.dogum.has_value(), c.has_birth) << c.what;
  }
}

TEST(StagingRecord, OnlyTheUsersOwnRecordInTheUsersOwnFolderIsRead) {
  const struct Case {
    const char* what;
    std::function<void(const fs::path& staging)> change;
    bool root_only;
  } cases[] = {
      {"the record may be written by the group", [](const fs::path& s) { ::chmod((s / kHazirlikKaydiAdi).c_str(), 0620); }, false},
      {"the record may be written by anyone", [](const fs::path& s) { ::chmod((s / kHazirlikKaydiAdi).c_str(), 0602); }, false},
      {"the folder may be written by anyone", [](const fs::path& s) { ::chmod(s.c_str(), 0777); }, false},
      {"the record is a link", [](const fs::path& s) {
         fs::rename(s / kHazirlikKaydiAdi, s / "gercek");
         fs::create_symlink(s / "gercek", s / kHazirlikKaydiAdi);
       }, false},
      {"the record is another user's", [](const fs::path& s) { (void)::chown((s / kHazirlikKaydiAdi).c_str(), kNobody, kNobody); }, true},
      {"the folder is another user's", [](const fs::path& s) { (void)::chown(s.c_str(), kNobody, kNobody); }, true},
  };
  for (const auto& c : cases) {
    if (c.root_only && ::geteuid() != 0) continue;
    TempDir dir;
    const fs::path staging = dir.path() / "hazirlik";
    fs::create_directory(staging);
    ::chmod(staging.c_str(), 0700);
    ASSERT_TRUE(kaydi_yaz(staging, HazirlikKaydi{.durum = HazirlikDurumu::GeriAlindi, .surum = "1.2.176",
                                                   .yeni_agac = {}, .baslatma = 0})
                    .ok());
    ASSERT_TRUE(kaydi_oku(staging).has_value()) << c.what;
    c.change(staging);
    EXPECT_FALSE(kaydi_oku(staging).has_value()) << c.what;
  }
}

class StagingCleanUp : public testing::InstallationFixture {};

// A record that exists but does not read may belong to a later shell, or have one damaged byte: its folder
// may hold the only way back, so it stays, and the start says so.
TEST_F(StagingCleanUp, AFolderWhoseRecordDoesNotReadIsLeftAloneAndReported) {
  auto staging = install(testing::install_tree("lunvar-yeni", kShell, "yeni"));
  ASSERT_TRUE(staging.ok()) << staging.error();
  std::string text = testing::slurp(*staging / kHazirlikKaydiAdi);
  text[3] = 'X';
  testing::spit(*staging / kHazirlikKaydiAdi, text);
  const TemizlikSonucu t = testing::clean_up(yer);
  ASSERT_EQ(t.hatalar.size(), 1u);
  EXPECT_NE(t.hatalar[0].find("its record could not be read"), std::string::npos) << t.hatalar[0];
  EXPECT_TRUE(fs::exists(*staging));
  EXPECT_EQ(testing::tree_listing(*hazirliktaki_agac(*staging)), before);
}

// Another account may make a folder of the staging name in a shared parent; it is never removed or used.
TEST_F(StagingCleanUp, AFolderOthersMayWriteIsLeftAloneAndReported) {
  const fs::path planted = dir.path() / (staging_prefix(yer) + "plant");
  testing::make_installation(planted / "lunvar", kShell, "sahte");
  ::chmod(planted.c_str(), 0777);
  const TemizlikSonucu t = testing::clean_up(yer);
  ASSERT_EQ(t.hatalar.size(), 1u);
  EXPECT_NE(t.hatalar[0].find("may be written by other users"), std::string::npos) << t.hatalar[0];
  EXPECT_TRUE(fs::exists(planted / "lunvar"));
}

}  // namespace
}  // namespace lunvar
