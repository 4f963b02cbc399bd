// The core's request to bring the main window forward (`pencere_one`) and its acknowledgement.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

struct ForwardCase {
  const char* name;
  bool main_exists;
  std::string health;
  bool brought_forward;               // main un-minimised, shown and focused
  std::optional<std::string> ack;     // X-MRV-Pair of the acknowledgement; nullopt: none sent
};

const std::vector<ForwardCase> kForward = {
    {"brings_main_forward_and_acknowledges", true, R"({"pair_token":"P","pencere_one":true,"uyap":{}})", true,
     "P"},
    {"acknowledges_without_main_window", false, R"({"pair_token":"P","pencere_one":true,"uyap":{}})", false, "P"},
    {"acknowledges_with_empty_pair_token", true, R"({"pencere_one":true,"uyap":{}})", true, ""},
    {"ignored_without_uyap_key", true, R"({"pair_token":"P","pencere_one":true})", false, std::nullopt},
    {"string_true_is_no_request", true, R"({"pair_token":"P","pencere_one":"true","uyap":{}})", false,
     std::nullopt},
    {"number_is_no_request", true, R"({"pair_token":"P","pencere_one":1,"uyap":{}})", false, std::nullopt},
    {"false_is_no_request", true, R"({"pair_token":"P","pencere_one":false,"uyap":{}})", false, std::nullopt},
};

class MainWindowRequest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(MainWindowRequest, FollowsTheReply) {
  const ForwardCase& c = GetParam();
  WatcherHarness h;
  if (c.main_exists) {
    WindowDesc main;
    main.label = "main";
    main.visible = false;
    ASSERT_TRUE(h.app.create_window(main).ok());
    h.app.minimize("main");
  }
  h.core.set_health(c.health);
  h.start();
  h.poll();
  if (c.ack) { ASSERT_TRUE(h.core.wait_for_posts(kAckPath, 1)); }
  h.settle();  // the acknowledgement is a task of its own: let it finish (or prove it never started)

  if (c.main_exists) {
    auto main = h.app.window("main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->visible && !main->minimized && main->focused, c.brought_forward);
    if (!c.brought_forward) { EXPECT_TRUE(!main->visible && main->minimized && !main->focused); }
  }
  auto acks = h.core.posts_to(kAckPath);
  ASSERT_EQ(acks.size(), c.ack ? 1u : 0u);
  if (c.ack) {
    EXPECT_EQ(acks[0].pair, *c.ack);
    EXPECT_EQ(acks[0].body, "");
  }
  EXPECT_TRUE(h.core.posts_to(kNoticePath).empty());
}

INSTANTIATE_TEST_SUITE_P(Replies, MainWindowRequest, ::testing::ValuesIn(kForward),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MainWindowRequestRepeat, IsAcknowledgedOnEveryPollWhileTheCoreKeepsIt) {
  WatcherHarness h;
  h.core.set_health(R"({"pair_token":"P","pencere_one":true,"uyap":{}})");
  h.start();
  for (size_t i = 1; i <= 3; ++i) {
    h.poll();
    ASSERT_TRUE(h.core.wait_for_posts(kAckPath, i));
  }
  h.core.set_health(R"({"pair_token":"P","uyap":{}})");
  h.poll();
  h.settle();
  EXPECT_EQ(h.core.posts_to(kAckPath).size(), 3u);
}

TEST(MainWindowRequestRepeat, DoesNotHoldUpTheUyapWindow) {
  WatcherHarness h;
  h.core.set_health(R"({"pair_token":"P","pencere_one":true,"uyap":{"open_request":true,"token":"T"}})");
  h.start();
  h.poll();
  EXPECT_TRUE(h.app.window("uyap"));
  ASSERT_TRUE(h.core.wait_for_posts(kAckPath, 1));
  EXPECT_EQ(h.core.posts_to(kNoticePath).size(), 1u);
}

}  // namespace
}  // namespace lunvar::testing
