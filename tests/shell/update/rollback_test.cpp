// An installed update whose shell cannot be started goes back: the restart runs the fallback, which puts the
// swapped-out tree back in one exchange, and starts again; without an old tree nothing is touched.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "runtime/restart_fallback.h"
#include "update/cleanup.h"
#include "update/failed_versions.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/rollback.h"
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
  const TemizlikSonucu t = eski_kurulumlari_temizle(yer);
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
    bool restarted;  // the restart after the install ran (a quit did not win)
    bool proved;     // that start proved itself
    // What the entry finds at each later start, until the proof or the roll-back.
    std::vector<bool> rolled_back;
  } rows[] = {
      {"the restarted version never proved itself", true, false, {true}},
      {"the restarted version proved itself", true, true, {false}},
      {"a quit won over the restart: its first start is a try, the second a roll-back", false, false, {false, true}},
  };
  for (const auto& r : rows) {
    fs::remove_all(installation);
    for (const auto& n : leftovers()) fs::remove_all(dir.path() / n);
    testing::make_installation(installation, kShell, "eski");
    auto staging = install("yeni");
    ASSERT_TRUE(staging.ok()) << r.name << ": " << staging.error();
    if (r.restarted) yeni_surum_baslatiliyor(yer);
    // The new version's start: its clean-up keeps the old tree until the proof.
    EXPECT_TRUE(eski_kurulumlari_temizle(yer).kanit_bekleniyor) << r.name;
    if (r.proved) { EXPECT_TRUE(kanitlandi(yer).empty()) << r.name; }
    for (const bool back : r.rolled_back) {
      const auto line = kanitlanmamis_guncellemeyi_geri_al(yer);
      EXPECT_EQ(line.has_value(), back) << r.name;
      if (line) { EXPECT_NE(line->find("1.2.176"), std::string::npos) << *line; }
    }
    const bool rolled_back = r.rolled_back.back();
    EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), rolled_back ? "eski" : "yeni") << r.name;
    if (rolled_back) {
      EXPECT_EQ(eski_kurulumlari_temizle(yer).geri_alinan_surumler, std::vector<std::string>{"1.2.176"}) << r.name;
      EXPECT_TRUE(leftovers().empty()) << r.name << ": " << ::testing::PrintToString(leftovers());
    }
    if (r.proved) { EXPECT_TRUE(leftovers().empty()) << r.name; }
  }
}

TEST(FailedVersions, ARolledBackVersionIsRememberedOnce) {
  TempDir dir;
  EXPECT_FALSE(geri_alinan_surum_mu(dir.path() / "guncelleme", "1.2.176"));
  geri_alinan_surumu_kaydet(dir.path() / "guncelleme", "1.2.176");
  geri_alinan_surumu_kaydet(dir.path() / "guncelleme", "1.2.176");
  EXPECT_TRUE(geri_alinan_surum_mu(dir.path() / "guncelleme", "1.2.176"));
  EXPECT_FALSE(geri_alinan_surum_mu(dir.path() / "guncelleme", "1.2.177"));
  EXPECT_EQ(testing::slurp(dir.path() / "guncelleme" / "geri-alinan-surumler"), "1.2.176\n");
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
