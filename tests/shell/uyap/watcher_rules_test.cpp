// What one poll does with the UYAP window for each shape of the core's health reply.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/deployment.h"
#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

// Expected wherever the reply asks for a window without giving a string in `url`: the key is
// missing, null or a number.
const std::string kDefault(deployment::kPortalAddress);
const std::string kBefore = "https://onceki.example/";

// One row of the table: the state before the poll, the reply, and what must hold afterwards.
// `notices` fixes both the number and the order of the posts, so an empty list means that none may
// be sent.
struct RuleCase {
  const char* name;
  bool window_before;                          // a "uyap" window (address kBefore) is open when the poll runs
  std::string health;                          // the core's reply body
  std::optional<std::string> address_after;    // the "uyap" window's address after the poll; nullopt: none
  std::vector<bool> notices;                   // the `open` values of the window state notices, in order
  // A row that leaves this out expects an empty header, which is what a reply without a string
  // `pair_token` leads to. In rows without notices it is never compared.
  std::string pair = "";                       // X-MRV-Pair on every notice
};

// The rows separate three outcomes. A window opens when none is open, `open_request` is the
// boolean true, `token` is a non-empty string and `url`, if it is a string, is a full web address.
// An open window closes when the reply has a `uyap` key but no non-empty string token in it, so
// `"uyap":null` closes it. A reply with no `uyap` key at all, or one that is not JSON, changes
// nothing.
const std::vector<RuleCase> kRules = {
    // Opening.
    {"opens_default_portal", false, R"({"pair_token":"P1","uyap":{"open_request":true,"token":"T"}})", kDefault,
     {true}, "P1"},
    {"opens_named_address", false,
     R"({"pair_token":"P1","uyap":{"open_request":true,"token":"T","url":"http://127.0.0.1:8799/portal/?a=1"}})",
     "http://127.0.0.1:8799/portal/?a=1", {true}, "P1"},
    {"null_url_opens_default", false, R"({"uyap":{"open_request":true,"token":"T","url":null}})", kDefault, {true}},
    {"number_url_opens_default", false, R"({"uyap":{"open_request":true,"token":"T","url":42}})", kDefault, {true}},
    {"empty_url_opens_nothing", false, R"({"uyap":{"open_request":true,"token":"T","url":""}})", std::nullopt, {}},
    {"relative_url_opens_nothing", false, R"({"uyap":{"open_request":true,"token":"T","url":"/giris"}})",
     std::nullopt, {}},
    {"script_url_opens_nothing", false, R"j({"uyap":{"open_request":true,"token":"T","url":"javascript:alert(1)"}})j",
     std::nullopt, {}},
    {"empty_token_opens_nothing", false, R"({"uyap":{"open_request":true,"token":""}})", std::nullopt, {}},
    {"missing_token_opens_nothing", false, R"({"uyap":{"open_request":true}})", std::nullopt, {}},
    {"number_token_opens_nothing", false, R"({"uyap":{"open_request":true,"token":7}})", std::nullopt, {}},
    {"string_true_is_no_request", false, R"({"uyap":{"open_request":"true","token":"T"}})", std::nullopt, {}},
    {"pair_token_not_string_sends_empty", false, R"({"pair_token":5,"uyap":{"open_request":true,"token":"T"}})",
     kDefault, {true}, ""},
    // Leaving alone.
    {"request_with_window_open_does_nothing", true,
     R"({"pair_token":"P","uyap":{"open_request":true,"token":"T2","url":"https://baska.example/"}})", kBefore, {}},
    {"stays_while_token_without_request", true, R"({"uyap":{"open_request":false,"token":"T"}})", kBefore, {}},
    {"stays_while_token_and_no_request_key", true, R"({"uyap":{"token":"T"}})", kBefore, {}},
    {"reply_without_uyap_leaves_window", true, R"({"pair_token":"P"})", kBefore, {}},
    {"reply_not_json_leaves_window", true, "<html>hata</html>", kBefore, {}},
    {"no_window_no_request_sends_nothing", false, R"({"uyap":{"open_request":false}})", std::nullopt, {}},
    // Closing.
    {"empty_token_closes", true, R"({"pair_token":"P2","uyap":{"open_request":false,"token":""}})", std::nullopt,
     {false}, "P2"},
    {"missing_token_closes", true, R"({"uyap":{}})", std::nullopt, {false}, ""},
    {"number_token_closes", true, R"({"pair_token":"P3","uyap":{"token":1}})", std::nullopt, {false}, "P3"},
    {"uyap_not_object_closes", true, R"({"pair_token":"P4","uyap":null})", std::nullopt, {false}, "P4"},
};

class WatcherRule : public ::testing::TestWithParam<RuleCase> {};

// Sets up the window and the reply before the watcher starts, runs one poll, then compares the
// window, the notices and standard error with the row.
TEST_P(WatcherRule, OnePollFollowsTheReply) {
  const RuleCase& c = GetParam();
  WatcherHarness h;
  if (c.window_before) h.open_existing_uyap(kBefore);
  h.core.set_health(c.health);
  h.start();
  ::testing::internal::CaptureStderr();
  h.poll();
  // Fetched before the first ASSERT: a failed ASSERT returns from the test, and a capture still
  // running would break the next test that starts one.
  const std::string printed = ::testing::internal::GetCapturedStderr();

  auto window = h.app.window("uyap");
  // Stops the test on a mismatch, so the dereference of `address_after` below is reached only when
  // it holds a value.
  ASSERT_EQ(window.has_value(), c.address_after.has_value());
  if (window) { EXPECT_EQ(window->desc.url, *c.address_after); }
  // The notice is awaited inside the poll: it has arrived by the time the watcher sleeps again.
  std::vector<bool> notices;
  for (const auto& post : h.core.posts_to(kNoticePath)) {
    notices.push_back(nlohmann::json::parse(post.body).at("open").get<bool>());
    // `open` must be the only key in the body, so a field added to the notice fails here.
    EXPECT_EQ(nlohmann::json::parse(post.body).size(), 1u) << post.body;
    EXPECT_EQ(post.pair, c.pair);
  }
  EXPECT_EQ(notices, c.notices);
  EXPECT_EQ(printed, "");
  // Counts again after settling, so that an extra notice arriving late fails the row too.
  h.settle();
  EXPECT_EQ(h.core.posts_to(kNoticePath).size(), c.notices.size());
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, WatcherRule, ::testing::ValuesIn(kRules),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WatcherWindow, IsBuiltAsTheUyapPortalWindow) {
  WatcherHarness h;
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"abc"}})");
  h.start();
  h.poll();
  auto window = h.app.window("uyap");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->desc.title, "UYAP — Morvena Lunvar");
  EXPECT_EQ(window->desc.width, 1180);
  EXPECT_EQ(window->desc.height, 820);
  EXPECT_EQ(window->desc.page, "");
  const std::filesystem::path data_dir = window->desc.data_dir;
  EXPECT_EQ(data_dir.filename(), "webview");
  EXPECT_TRUE(std::filesystem::is_directory(data_dir));
  // rfind with position 0 can match only at the start, so this checks that the folder lies under
  // HOME. HOME must be set for the test to run.
  EXPECT_EQ(data_dir.string().rfind(std::getenv("HOME"), 0), 0u) << data_dir;
  EXPECT_EQ(window->desc.world_script.rfind("window.__MRV_UYAP_CFG__={kokenler:[", 0), 0u);
  // The token is searched for as plain text, so a script that contained "abc" for another reason
  // would fail as well.
  for (const std::string& script : {window->desc.world_script, window->desc.init_script}) {
    EXPECT_EQ(script.find("abc"), std::string::npos) << "no script holds the token";
    EXPECT_EQ(script.find(std::to_string(h.core.port())), std::string::npos) << "nor the core's port";
  }
}

// The reply stays the same throughout, so the second opening comes from the missing window and not
// from a new token. Two notices in total leave room for one per opening and none for the close by
// hand.
TEST(WatcherWindow, ClosedByHandIsOpenedAgainWhileTheRequestStands) {
  WatcherHarness h;
  h.core.set_health(R"({"pair_token":"P","uyap":{"open_request":true,"token":"T"}})");
  h.start();
  h.poll();
  ASSERT_TRUE(h.app.window("uyap"));
  ASSERT_TRUE(h.app.close_window("uyap").ok());  // the lawyer closes it
  h.poll();
  EXPECT_TRUE(h.app.window("uyap"));
  EXPECT_EQ(h.core.posts_to(kNoticePath).size(), 2u);
}

// The second poll gets the same reply but finds no window left, so it must not send a second
// closing notice.
TEST(WatcherWindow, ClosesOnlyOnceWhenTheTokenStaysAway) {
  WatcherHarness h;
  h.open_existing_uyap();
  h.core.set_health(R"({"uyap":{"open_request":false}})");
  h.start();
  h.poll();
  h.poll();
  EXPECT_FALSE(h.app.window("uyap"));
  EXPECT_EQ(h.core.posts_to(kNoticePath).size(), 1u);
}

// A failed request must not be taken for a reply without a token: that would close the window.
TEST(WatcherWindow, ACoreThatDoesNotAnswerIsSkippedSilently) {
  WatcherHarness h;
  h.open_existing_uyap();
  h.start();
  testing_only::agent_portunu_ayarla(1);  // nothing listens on port 1
  ::testing::internal::CaptureStderr();
  h.poll();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(h.app.window("uyap"));
}

}  // namespace
}  // namespace lunvar::testing
