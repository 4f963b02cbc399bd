// An installed update whose shell cannot be started goes back: the restart runs the fallback, which puts the
// swapped-out tree back in one exchange, and starts again; without an old tree nothing is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/restart_fallback.h"
#include "update/cleanup.h"
#include "update/failed_versions.h"
#include "update/flush.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/rollback.h"
#include "update/staging.h"
#include "installation_fixture.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

class Rollback : public testing::InstallationFixture {
 protected:
  void TearDown() override { clear_restart_fallback(); }

  Result<fs::path> install(const std::string& tag, const std::string& surum = "1.2.176") {
    return InstallationFixture::install(testing::install_tree("lunvar-yeni", kShell, tag), {}, surum);
  }
};

TEST_F(Rollback, PutsTheOldTreeBackAndTheNextStartRemembersTheFailedVersion) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  ASSERT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni");
  ASSERT_TRUE(eski_kuruluma_don(yer, *staging).ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  // Nothing is left to go back to a second time.
  EXPECT_FALSE(eski_kuruluma_don(yer, *staging).ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  // The next start removes the failed tree and reports its version.
  const TemizlikSonucu t = testing::clean_up(yer);
  EXPECT_EQ(t.geri_alinan_surumler, std::vector<std::string>{"1.2.176"});
  EXPECT_FALSE(t.kanit_bekleniyor);
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

TEST_F(Rollback, WithoutAnOldTreeNothingChanges) {
  // A staging folder left by an unpack that never finished holds no complete tree.
  const fs::path half = dir.path() / ".lunvar.guncelleme-yarim";
  fs::create_directories(half / "lunvar-yeni");
  auto back = eski_kuruluma_don(yer, half);
  ASSERT_FALSE(back.ok());
  EXPECT_NE(back.error().find("no earlier installation"), std::string::npos) << back.error();
  EXPECT_FALSE(kanitlanmamis_guncellemeyi_geri_al(yer).has_value());
  EXPECT_EQ(testing::tree_listing(installation), before);
}

TEST_F(Rollback, GoesBackFromTheStagingFolderThisInstallMade) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  // Another complete, marked tree in a newer staging folder (left by some other run): never the one to use.
  const fs::path decoy = dir.path() / ".lunvar.guncelleme-zzzzzz";
  testing::make_installation(decoy / "lunvar", kShell, "sahte");
  fs::last_write_time(decoy, fs::last_write_time(*staging) + std::chrono::hours(1));
  ASSERT_TRUE(eski_kuruluma_don(yer, *staging).ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_EQ(testing::tree_listing(decoy / "lunvar").at("resources/surum.txt"), "sahte");
}

TEST_F(Rollback, AFailedRestartGoesBackThenStartsAgain) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  geri_donusu_hazirla(yer, *staging);
  // The first start fails (the new shell cannot be run); the second one finds the old tree in place.
  std::vector<std::string> seen;
  const auto errors = exec_with_fallback([&] {
    seen.push_back(testing::tree_listing(installation).at("resources/surum.txt"));
    return std::string(seen.size() == 1 ? "Exec format error" : "second");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"yeni", "eski"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"Exec format error", "second"}));
  EXPECT_EQ(testing::tree_listing(installation), before);
}

// A new version whose start failed after the exec (a missing library, a crash at start, a failed set-up, a
// core that never answers) is rolled back by the next start, before anything of it runs again.
TEST_F(Rollback, ANewVersionThatNeverProvedItselfIsRolledBackAtTheNextStart) {
  struct Row {
    const char* name;
    bool restarted;       // the restart after the install ran (a quit did not win)
    bool proved;          // that start proved itself
    bool ended_normally;  // that start ended normally (a quit, the session's stop) before its proof
    // What the entry finds at each later start, until the proof or the roll-back.
    std::vector<bool> rolled_back;
  } rows[] = {
      {"the restarted version never proved itself", true, false, false, {true}},
      {"the restarted version proved itself", true, true, false, {false}},
      {"a quit won over the restart: its first start is a try, the second a roll-back", false, false, false, {false, true}},
      {"the restarted version was quit before its proof: the next start is another try", true, false, true, {false, true}},
  };
  for (const auto& r : rows) {
    start_over();
    auto staging = install("yeni");
    ASSERT_TRUE(staging.ok()) << r.name << ": " << staging.error();
    if (r.restarted) yeni_surum_baslatiliyor(yer);
    // The new version's start: its clean-up keeps the old tree until the proof.
    EXPECT_TRUE(testing::clean_up(yer).kanit_bekleniyor) << r.name;
    if (r.proved) { EXPECT_TRUE(kanitlandi(yer).empty()) << r.name; }
    if (r.ended_normally) {
      const auto running = kanitlanmamis_surum_calisiyor(yer);
      ASSERT_EQ(running, *staging) << r.name;
      EXPECT_TRUE(kanitlanmamis_surum_duzgun_bitti(yer, *running).ok()) << r.name;
    }
    for (const bool back : r.rolled_back) {
      const auto line = kanitlanmamis_guncellemeyi_geri_al(yer);
      EXPECT_EQ(line.has_value(), back) << r.name;
      if (line) { EXPECT_NE(line->find("1.2.176"), std::string::npos) << *line; }
    }
    const bool rolled_back = r.rolled_back.back();
    EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), rolled_back ? "eski" : "yeni") << r.name;
    if (rolled_back) {
      EXPECT_EQ(testing::clean_up(yer).geri_alinan_surumler, std::vector<std::string>{"1.2.176"}) << r.name;
      EXPECT_TRUE(leftovers().empty()) << r.name << ": " << ::testing::PrintToString(leftovers());
    }
    if (r.proved) { EXPECT_TRUE(leftovers().empty()) << r.name; }
  }
}

// The folder's identity is its inode with its birth time: the device number may change across reboots, and an
// inode number comes back for a folder made later.
TEST_F(Rollback, TheNewTreeIsKnownByItsInodeAndBirthTimeNotByTheDevice) {
  const struct Row {
    const char* name;
    std::function<void(HazirlikKaydi&)> change;
    bool in_place;
  } rows[] = {
      {"as recorded", [](HazirlikKaydi&) {}, true},
      {"the device number changed (a reboot)", [](HazirlikKaydi& k) { k.yeni_agac.dev += 1; }, true},
      {"the same inode number, born later (a folder reinstalled by hand)",
       [](HazirlikKaydi& k) { k.yeni_agac.dogum->nanosaniye = (k.yeni_agac.dogum->nanosaniye + 1) % 1000000000U; }, false},
      {"another inode", [](HazirlikKaydi& k) { k.yeni_agac.ino += 1; }, false},
  };
  for (const auto& r : rows) {
    start_over();
    auto staging = install("yeni");
    ASSERT_TRUE(staging.ok()) << r.name << ": " << staging.error();
    auto kayit = kaydi_oku(*staging);
    ASSERT_TRUE(kayit && kayit->yeni_agac.dogum) << r.name << ": this file system keeps no birth time";
    r.change(*kayit);
    kayit->baslatma = 1;  // a start of the new version failed
    ASSERT_TRUE(kaydi_yaz(*staging, *kayit).ok());
    EXPECT_EQ(yeni_agac_yerinde(*kayit, yer), r.in_place) << r.name;
    // Only a tree known to be the installed one is rolled back.
    EXPECT_EQ(kanitlanmamis_guncellemeyi_geri_al(yer).has_value(), r.in_place) << r.name;
    EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), r.in_place ? "eski" : "yeni") << r.name;
  }
}

// A full disk: an uncounted start would look like a first try at every start, so a crashing version would
// never go back. The entry goes back at once instead (the exchange needs no space), and the next start
// remembers the version although the roll-back could not write its record.
TEST_F(Rollback, AStartThatCannotBeCountedGoesBackAtOnce) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  // Every record write fails: its new file's name is taken by a folder.
  fs::create_directory(*staging / (std::string(kHazirlikKaydiAdi) + ".yeni"));
  const auto line = kanitlanmamis_guncellemeyi_geri_al(yer);
  ASSERT_TRUE(line.has_value());
  EXPECT_NE(line->find("1.2.176 sürümünün açılışı sayılamadı"), std::string::npos) << *line;
  EXPECT_NE(line->find("eski kurulum geri kondu"), std::string::npos) << *line;
  EXPECT_EQ(testing::tree_listing(installation), before);
  fs::remove(*staging / (std::string(kHazirlikKaydiAdi) + ".yeni"));
  const TemizlikSonucu t = testing::clean_up(yer);
  EXPECT_EQ(t.geri_alinan_surumler, std::vector<std::string>{"1.2.176"});
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

// The failed version is remembered on the disk before its tree goes; when that cannot be done, the tree
// stays for the next start, so no crash or full disk can lead to installing the same version again.
TEST_F(Rollback, ARolledBackTreeGoesOnlyOnceItsVersionIsRemembered) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  ASSERT_TRUE(eski_kuruluma_don(yer, *staging).ok());
  const TemizlikSonucu refused =
      eski_kurulumlari_temizle(yer, [](const std::string&) -> Status { return err("no space left on device"); });
  EXPECT_TRUE(refused.geri_alinan_surumler.empty());
  ASSERT_EQ(refused.hatalar.size(), 1u);
  EXPECT_NE(refused.hatalar[0].find("no space left on device"), std::string::npos) << refused.hatalar[0];
  EXPECT_TRUE(fs::exists(*staging));
  std::vector<std::string> remembered;
  const TemizlikSonucu kept = eski_kurulumlari_temizle(yer, [&](const std::string& v) -> Status {
    remembered.push_back(v);
    // Nothing is removed before the version is remembered.
    EXPECT_TRUE(fs::exists(*staging));
    return {};
  });
  EXPECT_EQ(remembered, std::vector<std::string>{"1.2.176"});
  EXPECT_EQ(kept.geri_alinan_surumler, remembered);
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

// What a power cut at each moment would leave is decided by the order of the flushes (a kill keeps the page
// cache, so only the order can show it). Each flush is recorded with what the disk is then asked to hold.
class FlushOrder : public Rollback {
 protected:
  void TearDown() override {
    diske_yazma_gozlemi() = {};
    Rollback::TearDown();
  }
  void record(const fs::path& staging) {
    diske_yazma_gozlemi() = [this, staging](std::string_view kind, const fs::path& p) {
      std::string where = p.lexically_relative(dir.path()).string();
      if (const auto at = where.find(staging.filename().string()); at != std::string::npos) {
        where.replace(at, staging.filename().string().size(), "<hazirlik>");
      }
      const auto kayit = kaydi_oku(staging);
      const auto tag = testing::tree_listing(installation).at("resources/surum.txt");
      const char* state = !kayit ? "kayıt yok"
                          : kayit->durum == HazirlikDurumu::GeriAlindi ? "geri-alindi" : "kanit-bekliyor";
      seen.push_back(std::string(kind) + " " + where + " [" + tag + ", " + state +
                     (hazirliktaki_agac(staging) ? ", ağaç var]" : ", ağaç yok]"));
    };
  }
  std::vector<std::string> seen;
};

TEST_F(FlushOrder, ARollBackFlushesTheExchangeBeforeItsRecordSaysSo) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  record(*staging);
  ASSERT_TRUE(eski_kuruluma_don(yer, *staging).ok());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "klasor . [eski, kanit-bekliyor, ağaç var]",
                      "dosya <hazirlik>/.lunvar-hazirlik.yeni [eski, kanit-bekliyor, ağaç var]",
                      "klasor <hazirlik> [eski, geri-alindi, ağaç var]",
                  }));
}

TEST_F(FlushOrder, TheProofRemovesTheRecordOnTheDiskBeforeTheOldTree) {
  auto staging = install("yeni");
  ASSERT_TRUE(staging.ok()) << staging.error();
  record(*staging);
  EXPECT_TRUE(kanitlandi(yer).empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"klasor <hazirlik> [yeni, kayıt yok, ağaç var]"}));
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

// Only a complete tree that is the user's own alone goes back in the installation's place: in a parent shared
// with other accounts, anything else may be a plant.
TEST_F(Rollback, WhatIsPutBackIsAWholeTreeOfTheUsersOwn) {
  const struct Row {
    const char* name;
    std::function<void(const fs::path& staging, const fs::path& old_tree)> change;
    bool root_only;
  } rows[] = {
      {"a program of the old tree is missing", [](const fs::path&, const fs::path& t) { fs::remove(t / "mrv-kasa-core"); }, false},
      {"a file of the old tree may be written by the group",
       [](const fs::path&, const fs::path& t) { ::chmod((t / "resources" / "surum.txt").c_str(), 0664); }, false},
      {"a folder of the old tree may be written by anyone",
       [](const fs::path&, const fs::path& t) { ::chmod((t / "resources").c_str(), 0777); }, false},
      {"the staging folder may be written by anyone", [](const fs::path& s, const fs::path&) { ::chmod(s.c_str(), 0777); }, false},
      {"a file of the old tree is another user's",
       [](const fs::path&, const fs::path& t) { (void)::chown((t / "resources" / "surum.txt").c_str(), 65534, 65534); }, true},
  };
  for (const auto& r : rows) {
    if (r.root_only && ::geteuid() != 0) continue;
    start_over();
    auto staging = install("yeni");
    ASSERT_TRUE(staging.ok()) << r.name << ": " << staging.error();
    const auto old_tree = hazirliktaki_agac(*staging);
    ASSERT_TRUE(old_tree.has_value());
    r.change(*staging, *old_tree);
    const auto back = eski_kuruluma_don(yer, *staging);
    EXPECT_FALSE(back.ok()) << r.name;
    EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni") << r.name;
  }
}

TEST(FailedVersions, ARolledBackVersionIsRememberedOnceAndStandsOnALineOfItsOwn) {
  TempDir dir;
  const fs::path folder = dir.path() / "guncelleme";
  EXPECT_FALSE(geri_alinan_surum_mu(folder, "1.2.176"));
  ASSERT_TRUE(geri_alinan_surumu_kaydet(folder, "1.2.176").ok());
  ASSERT_TRUE(geri_alinan_surumu_kaydet(folder, "1.2.176").ok());
  EXPECT_TRUE(geri_alinan_surum_mu(folder, "1.2.176"));
  EXPECT_FALSE(geri_alinan_surum_mu(folder, "1.2.177"));
  EXPECT_EQ(testing::slurp(folder / "geri-alinan-surumler"), "1.2.176\n");
  // A line an earlier full disk cut short does not swallow the next version.
  testing::spit(folder / "geri-alinan-surumler", "1.2.176\n1.2.1");
  ASSERT_TRUE(geri_alinan_surumu_kaydet(folder, "1.2.177").ok());
  EXPECT_TRUE(geri_alinan_surum_mu(folder, "1.2.177"));
}

TEST(FailedVersions, AListThatCannotBeWrittenIsAnError) {
  TempDir dir;
  // The private folder's place is taken by a file: nothing can be written there.
  testing::spit(dir.path() / "guncelleme", "");
  EXPECT_FALSE(geri_alinan_surumu_kaydet(dir.path() / "guncelleme", "1.2.176").ok());
}

TEST(RestartFallback, RunsOnlyOnFailureAndOnlyOnce) {
  struct Case {
    const char* name;
    bool set;
    bool answer;
    int expected_attempts;
    int expected_calls;
  };
  const Case cases[] = {
      {"no fallback", false, false, 1, 0},
      {"fallback put nothing back", true, false, 1, 1},
      {"fallback put the old program back", true, true, 2, 1},
  };
  for (const auto& c : cases) {
    int calls = 0;
    std::string seen_error;
    if (c.set) {
      set_restart_fallback([&](const std::string& error) {
        ++calls;
        seen_error = error;
        return c.answer;
      });
    }
    int attempts = 0;
    const auto errors = exec_with_fallback([&] { return "hata " + std::to_string(++attempts); });
    EXPECT_EQ(attempts, c.expected_attempts) << c.name;
    EXPECT_EQ(calls, c.expected_calls) << c.name;
    EXPECT_EQ(errors.size(), static_cast<size_t>(c.expected_attempts)) << c.name;
    if (c.set) { EXPECT_EQ(seen_error, "hata 1") << c.name; }
    // The fallback is used up: a later restart does not run it again.
    attempts = 0;
    exec_with_fallback([&] { return "hata " + std::to_string(++attempts); });
    EXPECT_EQ(attempts, 1) << c.name;
    EXPECT_EQ(calls, c.expected_calls) << c.name;
    clear_restart_fallback();
  }
}

}  // namespace
}  // namespace lunvar
