// The restart after an install counts the new version's start in the install's record, so that the next
// start can tell a version that failed to start from one never tried. A quit that comes after the install
// and before the restart wins; then nothing may be counted, or the next start would roll back a version that
// never ran and remember it as failed.
#include <gtest/gtest.h>

#include "task_harness.h"
#include "installation_fixture.h"
#include "update/cleanup.h"
#include "update/rollback.h"

namespace lunvar {
namespace {

namespace fs = std::filesystem;

class UpdateRestart : public testing::InstallationFixture {};

TEST_F(UpdateRestart, OnlyAnAcceptedRestartCountsTheNewVersionsStart) {
  struct Row {
    const char* name;
    bool quit_first;  // a quit is asked for after the install, before the task asks for the restart
    bool restarted;
    // The restarted version never proved itself: the next start rolls it back. The version whose restart
    // the quit won over was never tried: the next start is its first try.
    bool next_start_rolls_back;
  } rows[] = {
      {"the restart is accepted", false, true, true},
      {"a quit came before the restart", true, false, false},
  };
  for (const auto& r : rows) {
    start_over();
    auto staging = install(testing::install_tree("lunvar-yeni", kShell, "yeni"));
    ASSERT_TRUE(staging.ok()) << r.name << ": " << staging.error();

    testing::TaskHarness h;
    h.count_start = [this] { yeni_surum_baslatiliyor(yer); };
    h.set_health(nlohmann::json{{"version", "1.2.175"}, {"unlocked", false}});
    h.script.offered = "1.2.176";
    h.script.quit_before_restart = r.quit_first;
    h.run(true, Millis{100});
    EXPECT_TRUE(h.logged("güncelleme kuruldu (1.2.176).")) << r.name;
    EXPECT_EQ(h.app.restart_requested(), r.restarted) << r.name;
    EXPECT_EQ(h.counted_starts.load(), r.restarted ? 1 : 0) << r.name;

    const auto line = kanitlanmamis_guncellemeyi_geri_al(yer);
    EXPECT_EQ(line.has_value(), r.next_start_rolls_back) << r.name << ": " << line.value_or("");
    EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"),
              r.next_start_rolls_back ? "eski" : "yeni")
        << r.name;
    const auto failed = testing::clean_up(yer).geri_alinan_surumler;
    EXPECT_EQ(failed, r.next_start_rolls_back ? std::vector<std::string>{"1.2.176"} : std::vector<std::string>{})
        << r.name;
  }
}

}  // namespace
}  // namespace lunvar
