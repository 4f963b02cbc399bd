// The tray icon's three items and what each does.
#include <gtest/gtest.h>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "config/app_config.h"
#include "config/embedded_assets.h"
#include "core/core_fixture.h"
#include "core/core_state.h"
#include "windows/tray_menu.h"

namespace lunvar {
namespace {

// The app is built from the clock and the launcher, so those two must stay declared before it.
class TrayMenu : public ::testing::Test {
 protected:
  void SetUp() override { paylasilan_durumu_kaydet(); }
  void make_main(bool visible) {
    WindowDesc d = config::main_window();
    d.visible = visible;
    ASSERT_TRUE(app.create_window(d));
  }
  // Looks the window up anew on each call, so a check after an event sees the state at that
  // moment.
  std::optional<fake::FakeWindow> main_window() { return app.window(std::string(config::kMainWindowLabel)); }

  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
};

TEST_F(TrayMenu, IsTheDefaultIconWithItsTooltipAndThreeItemsInOrder) {
  ASSERT_TRUE(tepsi_kur(app));
  auto tray = app.tray();
  ASSERT_TRUE(tray.has_value());
  EXPECT_EQ(tray->tooltip, "Morvena Lunvar");
  EXPECT_EQ(tray->icon_width, 512);
  EXPECT_EQ(tray->icon_height, 512);
  EXPECT_EQ(tray->icon_rgba, varsayilan_simge());
  // Must stop the test on a mismatch, because the loop below indexes three items.
  ASSERT_EQ(tray->items.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"goster", "Durumu Göster"}, {"gizle", "Arka Planda Gizle"}, {"cikis", "Çıkış"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tray->items[i].id, expected[i].first);
    EXPECT_EQ(tray->items[i].label, expected[i].second);
  }
}

// The backend's text must come out of tepsi_kur unchanged, with nothing put before it.
TEST_F(TrayMenu, AFailingTrayIsTheSetupError) {
  app.tray_error = "durum çubuğu yok";
  auto made = tepsi_kur(app);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), "durum çubuğu yok");
}

TEST_F(TrayMenu, ShowAndHideTheMainWindow) {
  make_main(false);
  ASSERT_TRUE(tepsi_kur(app));
  app.fire_tray_item("goster");
  EXPECT_TRUE(main_window()->visible);
  EXPECT_TRUE(main_window()->focused);
  app.fire_tray_item("gizle");
  EXPECT_FALSE(main_window()->visible);
  app.fire_tray_item("goster");
  EXPECT_TRUE(main_window()->visible) << "the same window comes back";
}

TEST_F(TrayMenu, UnknownItemsAndAMissingWindowDoNothing) {
  ASSERT_TRUE(tepsi_kur(app));
  app.fire_tray_item("goster");  // no main window: nothing to do, nothing fails
  app.fire_tray_item("gizle");
  // Made visible on purpose: an unknown id treated as "gizle" would hide it. The ids are
  // case-sensitive, so "GOSTER" is unknown.
  make_main(true);
  app.fire_tray_item("GOSTER");
  app.fire_tray_item("");
  // Runs queued work first, so an exit that was only scheduled would show up in the check below.
  app.pump();
  EXPECT_TRUE(main_window()->visible);
  EXPECT_FALSE(app.exit_code().has_value());
}

TEST_F(TrayMenu, QuitStopsTheCoreBeforeExitingWithStatusZero) {
  testing::SinyalKaydi sinyaller;  // the stand-in core's made-up id reaches no real tool
  // The test keeps its own reference, so killed() can still be read after the quit has cleared the
  // shared handle.
  auto core = std::make_shared<fake::FakeChild>(fake::kIlkSahtePid);
  {
    // The lock is held only for this block, because the quit path changes the same handle.
    std::lock_guard lock(core_process().mu);
    core_process().handle = core;
  }
  bool killed_before_exit = false;
  int exit_handler_runs = 0;
  app.set_exit_requested_handler([&] {
    // Sampled inside the exit handler, which proves the order; a check after the pump would only
    // show that both things happened.
    killed_before_exit = core->killed();
    ++exit_handler_runs;
  });
  ASSERT_TRUE(tepsi_kur(app));
  app.fire_tray_item("cikis");
  EXPECT_TRUE(core->killed()) << "the stop runs in the tray handler itself";
  app.pump();
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_TRUE(killed_before_exit);
  EXPECT_EQ(exit_handler_runs, 1);
  // The core's helpers were asked to end with it.
  EXPECT_EQ(sinyaller.cagrilar(), std::vector<std::string>{testing::SinyalKaydi::cocuklari(fake::kIlkSahtePid)});
  // Taken again to read the handle, which must be empty once the core has been stopped.
  std::lock_guard lock(core_process().mu);
  EXPECT_EQ(core_process().handle, nullptr);
}

}  // namespace
}  // namespace lunvar
