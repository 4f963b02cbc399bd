// An installed update whose shell cannot be started goes back: the restart runs the fallback, which puts the
// swapped-out tree back in one exchange, and starts again; without an old tree nothing is touched.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "runtime/restart_fallback.h"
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

  Status install(const std::string& tag) {
    return InstallationFixture::install(testing::install_tree("lunvar-yeni", kShell, tag));
  }
};

TEST_F(Rollback, PutsTheOldTreeBackAndDropsTheNewOne) {
  ASSERT_TRUE(install("yeni").ok());
  ASSERT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni");
  ASSERT_TRUE(eski_kuruluma_don(yer).ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
  // Nothing is left to go back to a second time.
  auto again = eski_kuruluma_don(yer);
  EXPECT_FALSE(again.ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
}

TEST_F(Rollback, WithoutAnOldTreeNothingChanges) {
  // A staging folder left by an unpack that never finished holds no complete tree.
  fs::create_directories(dir.path() / ".lunvar.guncelleme-yarim" / "lunvar-yeni");
  auto back = eski_kuruluma_don(yer);
  ASSERT_FALSE(back.ok());
  EXPECT_NE(back.error().find("no earlier installation"), std::string::npos) << back.error();
  EXPECT_EQ(testing::tree_listing(installation), before);
}

TEST_F(Rollback, AFailedRestartGoesBackThenStartsAgain) {
  ASSERT_TRUE(install("yeni").ok());
  geri_donusu_hazirla(yer);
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
    if (c.set) EXPECT_EQ(seen_error, "hata 1") << c.name;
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
