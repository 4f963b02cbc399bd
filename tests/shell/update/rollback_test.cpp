// An installed update whose shell cannot be started goes back: the restart runs the fallback, which puts the
// swapped-out tree back in one exchange, and starts again; without an old tree nothing is touched.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "runtime/restart_fallback.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/rollback.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

constexpr const char* kShell = "morvena-lunvar";

class Rollback : public ::testing::Test {
 protected:
  void SetUp() override {
    installation = dir.path() / "lunvar";
    testing::make_installation(installation, kShell, "eski");
    before = testing::tree_listing(installation);
    auto y = kurulum_yeri(installation / kShell);
    ASSERT_TRUE(y.ok()) << y.error();
    yer = *y;
  }
  void TearDown() override { clear_restart_fallback(); }

  Status install(const std::string& tag) {
    const fs::path archive = dir.path() / "arsiv.tar.gz";
    testing::write_tar_gz(archive, testing::install_tree("lunvar-yeni", kShell, tag));
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    auto s = guncellemeyi_kur(fd, yer, {});
    ::close(fd);
    fs::remove(archive);
    return s;
  }

  std::vector<std::string> beside() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path() != installation) out.push_back(e.path().filename().string());
    }
    return out;
  }

  TempDir dir;
  fs::path installation;
  KurulumYeri yer;
  std::map<std::string, std::string> before;
};

TEST_F(Rollback, PutsTheOldTreeBackAndDropsTheNewOne) {
  ASSERT_TRUE(install("yeni").ok());
  ASSERT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni");
  ASSERT_TRUE(eski_kuruluma_don(yer).ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_TRUE(beside().empty()) << ::testing::PrintToString(beside());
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
