// A close request hides every window but the UYAP window, which closes and tells the core.
#include <gtest/gtest.h>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "config/app_config.h"
#include "core/agent_port.h"
#include "windows/close_request.h"
#include "uyap/fake_core.h"
#include "windows/loopback_core.h"

namespace lunvar {
namespace {

using testing::LoopbackCore;

WindowDesc uyap_window() {
  WindowDesc d;
  d.label = "uyap";
  d.url = "https://portal.example.invalid/";
  d.visible = true;
  return d;
}

class CloseRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.set_close_request_handler([this](const std::string& label) { return pencere_kapatma_istegi(app, label); });
  }
  void TearDown() override { testing_only::agent_portunu_ayarla(0); }
  // The stand-in core listens on a port the system picked; the shell's core calls go there.
  void core_at(const LoopbackCore& core) { testing_only::agent_portunu_ayarla(core.port()); }

  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
};

TEST_F(CloseRequest, EveryWindowButUyapIsHiddenWithItsPageKept) {
  for (const std::string& label : {std::string(config::kMainWindowLabel), std::string("ikinci")}) {
    SCOPED_TRACE(label);
    WindowDesc d = config::main_window();
    d.label = label;
    d.visible = true;
    ASSERT_TRUE(app.create_window(d));
    EXPECT_FALSE(app.request_close(label));  // the close is cancelled
    auto w = app.window(label);
    ASSERT_TRUE(w.has_value()) << "the window must stay alive";
    EXPECT_FALSE(w->visible);
    EXPECT_EQ(w->desc.page, d.page);
    // Showing it again shows the same window, not a new one.
    ASSERT_TRUE(app.show_window(label));
    EXPECT_TRUE(app.window(label)->visible);
  }
}

TEST_F(CloseRequest, UyapClosesAndTheCoreGetsTheNoticeWithItsPairToken) {
  struct Case {
    const char* name;
    std::string health;
    std::optional<std::string> pair_header;  // nullopt: no notice at all
  };
  const Case cases[] = {
      {"token", R"({"pair_token":"ab12"})", "ab12"},
      {"no token", R"({"durum":"hazir"})", ""},
      {"token not a string", R"({"pair_token":42})", ""},
      {"health not JSON", "<html>hata</html>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackCore core;
    ASSERT_TRUE(core.listening());
    core_at(core);
    core.answer("/health", c.health);
    ASSERT_TRUE(app.create_window(uyap_window()));

    EXPECT_TRUE(app.request_close("uyap"));
    EXPECT_FALSE(app.window_exists("uyap"));
    app.stop_tasks();  // the notice task has run to its end

    EXPECT_EQ(core.requests_to("/health").size(), 1u);
    const auto notices = core.requests_to("/uyap/kapat");
    if (!c.pair_header) {
      EXPECT_TRUE(notices.empty());
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].method, "POST");
    ASSERT_TRUE(notices[0].headers.contains("x-mrv-pair")) << "the header is sent even when empty";
    EXPECT_EQ(notices[0].headers.at("x-mrv-pair"), *c.pair_header);
    EXPECT_TRUE(notices[0].body.empty());
  }
}

TEST_F(CloseRequest, UyapClosesWhileTheCoreIsDown) {
  uint16_t free_port = 0;
  {
    LoopbackCore probe;  // a port that was free a moment ago and now has no listener
    free_port = probe.port();
  }
  testing_only::agent_portunu_ayarla(free_port);
  ASSERT_TRUE(app.create_window(uyap_window()));
  EXPECT_TRUE(app.request_close("uyap"));
  EXPECT_FALSE(app.window_exists("uyap"));
  app.stop_tasks();  // the notice task ended after its failed health request
}

// The core takes the close notice and never answers: the notice gives up when 3 seconds of the shell's
// clock have passed, not before.
TEST_F(CloseRequest, TheCloseNoticeGivesUpAfterThreeSeconds) {
  testing::FakeCore core;
  testing_only::agent_portunu_ayarla(static_cast<uint16_t>(core.port()));
  core.set_health(R"({"pair_token":"P"})");
  core.hang("/uyap/kapat");
  ASSERT_TRUE(app.create_window(uyap_window()));
  EXPECT_TRUE(app.request_close("uyap"));
  ASSERT_TRUE(core.wait_for_posts("/uyap/kapat", 1));
  clock.advance(Millis{2999});
  EXPECT_EQ(core.held_open(), 1u);
  clock.advance(Millis{1});
  EXPECT_TRUE(core.wait_held_given_up());
  app.stop_tasks();
}

}  // namespace
}  // namespace lunvar
