// The window decisions both backends share: descriptions, first addresses, start-up scripts and their
// worlds, navigations, new windows and close requests.
#include "backend/shared/window_policy.h"

#include <gtest/gtest.h>

#include "backend/shared/bridge_scripts.h"
#include "backend/shared/startup_scripts.h"

namespace lunvar::backend {
namespace {

WindowDesc desc(const std::string& page, const std::string& url) {
  WindowDesc d;
  d.label = "w";
  d.page = page;
  d.url = url;
  return d;
}

TEST(WindowPolicy, AWindowNeedsAFreeLabelAndExactlyOneOfPageAndAddress) {
  EXPECT_TRUE(check_window_desc(desc("index.html", ""), false).ok());
  EXPECT_TRUE(check_window_desc(desc("", "https://portal.example.invalid/"), false).ok());
  EXPECT_FALSE(check_window_desc(desc("index.html", ""), true).ok());
  EXPECT_FALSE(check_window_desc(desc("", ""), false).ok());
  EXPECT_FALSE(check_window_desc(desc("index.html", "https://portal.example.invalid/"), false).ok());
}

TEST(WindowPolicy, AppWindowsLoadUnderTheAppOriginAndRunTimeWindowsTheirAddress) {
  EXPECT_EQ(first_address(desc("index.html", "")), "lunvar://localhost/index.html");
  EXPECT_EQ(first_address(desc("/index.html", "")), "lunvar://localhost/index.html");
  EXPECT_EQ(first_address(desc("", "https://portal.example.invalid/giris")), "https://portal.example.invalid/giris");
}

TEST(WindowPolicy, RunTimeWindowsNeverNavigateToTheAppScheme) {
  struct Case {
    bool app_window;
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {false, "lunvar://localhost/index.html", false}, {false, "LUNVAR://localhost/", false},
      {false, "lunvar:x", false},                      {false, "https://portal.example.invalid/", true},
      {false, "about:blank", true},                    {false, "lunva", true},
      {true, "lunvar://localhost/index.html", true},   {true, "https://portal.example.invalid/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(navigation_allowed(c.app_window, c.url), c.allowed) << c.url;
  static_assert(!kPagesOpenWindows);
}

TEST(WindowPolicy, TheCloseHandlerDecidesAndWithoutOneTheWindowCloses) {
  EXPECT_TRUE(close_allowed({}, "main"));
  std::string asked;
  const CloseRequestHandler keep = [&asked](const std::string& label) {
    asked = label;
    return false;
  };
  EXPECT_FALSE(close_allowed(keep, "main"));
  EXPECT_EQ(asked, "main");
}

TEST(StartupScripts, AppWindowsGetTheRelayInTheBridgeWorldThenThePageApiTopFrameOnly) {
  const auto scripts = app_window_scripts();
  ASSERT_EQ(scripts.size(), 2U);
  EXPECT_EQ(scripts[0].source, relay_script());
  EXPECT_EQ(scripts[0].world, kBridgeWorld);
  EXPECT_EQ(scripts[1].source, page_api_script());
  EXPECT_EQ(scripts[1].world, "");
  for (const auto& s : scripts) {
    EXPECT_FALSE(s.all_frames);
    EXPECT_TRUE(s.app_pages_only);
  }
}

TEST(StartupScripts, TheReadersWorldComesFirstInTheTopFrameOnlyAndEmptyScriptsAreLeftOut) {
  WindowDesc d = desc("", "https://portal.example.invalid/");
  d.init_script = "sayfa";
  d.world_script = "okuyucu";
  const auto both = external_window_scripts(d);
  ASSERT_EQ(both.size(), 2U);
  EXPECT_EQ(both[0].source, "okuyucu");
  EXPECT_EQ(both[0].world, kExternalWorld);
  EXPECT_EQ(both[1].source, "sayfa");
  EXPECT_EQ(both[1].world, "");
  EXPECT_FALSE(both[0].all_frames) << "no frame but the top one has code in the reader's world";
  EXPECT_TRUE(both[1].all_frames);
  for (const auto& s : both) EXPECT_FALSE(s.app_pages_only);
  d.world_script.clear();
  const auto page_only = external_window_scripts(d);
  ASSERT_EQ(page_only.size(), 1U);
  EXPECT_EQ(page_only[0].source, "sayfa");
  d.init_script.clear();
  EXPECT_TRUE(external_window_scripts(d).empty());
}

}  // namespace
}  // namespace lunvar::backend
