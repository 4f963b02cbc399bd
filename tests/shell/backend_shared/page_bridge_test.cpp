// The bridge's decisions: which frames it answers, the request and answer texts, the framework commands and
// their grant, and the event scripts a page's listeners get.
#include "backend/shared/page_bridge.h"

#include <gtest/gtest.h>

#include "backend/shared/bridge_scripts.h"

namespace lunvar::backend {
namespace {

// All three conditions must hold together: an app window, the top frame and a document of the app
// origin. Each refused case breaks just one of them.
TEST(PageBridge, AnswersTopFramesOfAppDocumentsInAppWindowsOnly) {
  struct Case {
    bool app_window;
    bool top_frame;
    const char* uri;
    bool answers;
  };
  const Case cases[] = {
      {true, true, "lunvar://localhost/index.html", true},
      {true, false, "lunvar://localhost/index.html", false},          // an iframe, even of the app origin
      {false, true, "lunvar://localhost/index.html", false},          // the UYAP window
      {true, true, "https://portal.example.invalid/", false},         // navigated away
      {true, true, "lunvar://localhost.example.invalid/", false},
      {true, true, "lunvar://localhost", false},                      // no path: not a document address
      {true, true, "", false},                                        // nothing loaded
  };
  for (const auto& c : cases) EXPECT_EQ(bridge_answers(c.app_window, c.top_frame, c.uri), c.answers) << c.uri;
}

TEST(PageBridge, ParsesOnlyObjectsWithACommandName) {
  // The list covers text that does not parse, JSON that is no object, and objects whose `cmd` is
  // missing or not a string. All get the same error text.
  for (const char* bad : {"", "not json", "[1]", R"({"id":1})", R"({"cmd":5})", R"("cmd")"}) {
    auto r = parse_page_request(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error(), kBadRequest);
  }
  auto full = parse_page_request(R"({"id":7,"cmd":"hazir","args":{"a":1}})");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full->id, 7);
  EXPECT_EQ(full->cmd, "hazir");
  EXPECT_EQ(full->args, (Json{{"a", 1}}));
  // Only `cmd` is required. A missing id stays null and missing args become an empty object, so
  // later steps always have an object to look into here.
  auto bare = parse_page_request(R"({"cmd":"hazir"})");
  ASSERT_TRUE(bare.ok());
  EXPECT_TRUE(bare->id.is_null());
  EXPECT_EQ(bare->args, Json::object());
}

TEST(PageBridge, ReplyTextCarriesTheIdAndEitherTheValueOrTheError) {
  // The id goes back in the type it came in, here a number and then a string. Parsing the text
  // first keeps the order of the members out of the comparison.
  EXPECT_EQ(Json::parse(reply_text(3, Json{{"x", "ç"}})), (Json{{"id", 3}, {"ok", true}, {"value", {{"x", "ç"}}}}));
  EXPECT_EQ(Json::parse(reply_text("a", err("olmadı"))), (Json{{"id", "a"}, {"ok", false}, {"error", "olmadı"}}));
}

// Stands in for one page: its listeners last from call to call, while shell commands and replies
// pile up in order. The tests read the replies right after a call, so they count on page_call
// answering before it returns.
struct Calls {
  PageListeners listeners;
  std::vector<CommandCall> shell;
  std::vector<Result<Json>> replies;

  void call(const std::string& label, const std::string& name, const Json& args) {
    page_call(
        label, listeners, "1.2.3", name, args,
        [this](const CommandCall& c, const CommandReply& r) {
          shell.push_back(c);
          r(Json("kabuk"));
        },
        [this](Result<Json> r) { replies.push_back(std::move(r)); });
  }
};

TEST(PageBridge, FrameworkCommandsAreGrantedToTheMainWindowOnly) {
  struct Case {
    const char* label;
    const char* name;
    Json args;
    bool ok;
    Json value;  // or the error text
  };
  // The bad arguments are near misses: an empty event name, a handler "1" that is text, an eventId
  // 1.5 that is not whole. An array as args is reported as a missing `event`.
  const Case cases[] = {
      {"main", "app|version", Json::object(), true, "1.2.3"},
      {"uyap", "app|version", Json::object(), false, "app|version not allowed"},
      {"main", "window|close", Json::object(), false, "window|close not allowed"},
      {"main", "event|listen", {{"event", ""}, {"handler", 1}}, false, "invalid args `event` for command `event|listen`"},
      {"main", "event|listen", {{"event", "x"}, {"handler", "1"}}, false,
       "invalid args `handler` for command `event|listen`"},
      {"main", "event|unlisten", {{"eventId", 1.5}}, false, "invalid args `eventId` for command `event|unlisten`"},
      {"main", "event|listen", Json::array(), false, "invalid args `event` for command `event|listen`"},
  };
  for (const auto& c : cases) {
    // A new Calls for each case keeps the counts below from including an earlier case.
    Calls calls;
    calls.call(c.label, c.name, c.args);
    ASSERT_EQ(calls.replies.size(), 1U) << c.name;
    ASSERT_EQ(calls.replies[0].ok(), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(calls.replies[0].value(), c.value);
    else EXPECT_EQ(calls.replies[0].error(), c.value.get<std::string>());
    // Whether granted or refused, a framework command must not reach the shell's runner, and a
    // refused listen must leave no listener behind.
    EXPECT_TRUE(calls.shell.empty());
    EXPECT_TRUE(calls.listeners.empty());
  }
}

TEST(PageBridge, ListenersComeAndGoAndShellCommandsGoToTheRunnerWithTheirWindow) {
  Calls calls;
  calls.call("main", "event|listen", {{"event", "mrv-guncelleme"}, {"handler", 4}});
  calls.call("main", "event|listen", {{"event", "mrv-cekirdek"}, {"handler", 5}});
  // The handler number is the key of the listener, and event|unlisten takes the same number as its
  // eventId.
  EXPECT_EQ(calls.listeners, (PageListeners{{4, "mrv-guncelleme"}, {5, "mrv-cekirdek"}}));
  calls.call("main", "event|unlisten", {{"eventId", 4}});
  EXPECT_EQ(calls.listeners, (PageListeners{{5, "mrv-cekirdek"}}));
  calls.call("main", "agent_taban", {{"a", 1}});
  ASSERT_EQ(calls.shell.size(), 1U);
  EXPECT_EQ(calls.shell[0].window, "main");
  EXPECT_EQ(calls.shell[0].name, "agent_taban");
  EXPECT_EQ(calls.shell[0].args, (Json{{"a", 1}}));
  EXPECT_EQ(calls.replies.back().value(), "kabuk");
}

// The one argument of the delivery call, read back as the relay reads it: a string literal of JSON text.
Json delivered(const std::string& script) {
  const std::string call = std::string(kDeliverEventFunction) + "(";
  // The search runs from the end, since the delivery call is the last thing in the script and the
  // function's name may also stand earlier.
  const auto open = script.rfind(call);
  EXPECT_NE(open, std::string::npos);
  // The last 1 drops the closing parenthesis, so the script must end right there. For f("x") the
  // call part is 2 of 6 characters, which leaves 6 - 0 - 2 - 1 = 3, the literal "x" with its
  // quotes.
  const std::string literal = script.substr(open + call.size(), script.size() - open - call.size() - 1);
  // The inner parse undoes the string literal, the outer one reads the event object from the text
  // it held.
  return Json::parse(Json::parse(literal).get<std::string>());
}

TEST(PageBridge, EventScriptsReachEachListenerOfThatEventWithThePayloadIntact) {
  const PageListeners listeners{{1, "mrv-cekirdek"}, {2, "mrv-guncelleme"}, {3, "mrv-cekirdek"}};
  // Each piece could break a script built by plain joining: a closing script tag, quotes, a
  // backslash, and U+2028, which older JavaScript engines take as a line end inside a string
  // literal.
  const Json payload = {{"metin", "</script><script>alert(1)</script> \"tırnak\" \\ \u2028"}};
  const auto scripts = event_scripts(listeners, "mrv-cekirdek", payload);
  // Listeners 1 and 3 share the event, so each gets its own script with its own id, in the order
  // of the ids. Listener 2 waits for another event and gets none.
  ASSERT_EQ(scripts.size(), 2U);
  EXPECT_EQ(delivered(scripts[0]), (Json{{"event", "mrv-cekirdek"}, {"id", 1}, {"payload", payload}}));
  EXPECT_EQ(delivered(scripts[1]), (Json{{"event", "mrv-cekirdek"}, {"id", 3}, {"payload", payload}}));
  EXPECT_TRUE(event_scripts(listeners, "baska", payload).empty());
}

}  // namespace
}  // namespace lunvar::backend
