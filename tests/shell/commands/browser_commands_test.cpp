// The commands that open things in the browser: the addresses they build, what they accept and their errors.
#include <gtest/gtest.h>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "commands/command_table.h"
#include "config/deployment.h"

namespace lunvar {
namespace {

constexpr int64_t kNow = 1'765'432'100'123;  // the virtual clock's wall time, in milliseconds

class BrowserCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    app.set_command_handler([this](const CommandCall& c, CommandReply r) { table.dispatch(app, c, r); });
  }
  // Calls a command as the main window's page does and waits for its answer (task commands answer from a
  // background thread).
  Result<Json> call(const std::string& name, Json args = Json::object()) {
    auto answer = app.call("main", name, std::move(args));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return answer.get();
  }
  static std::string panel() { return std::string(deployment::kServiceOrigin) + "avukat"; }

  VirtualClock clock{kNow};
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
  CommandTable table = komut_tablosu();
};

TEST_F(BrowserCommands, PanelAcAddsTheTimeStampAndTheQueryUnchanged) {
  const std::string base = panel() + "?_mrv=" + std::to_string(kNow);
  struct Case {
    const char* name;
    Json args;
    std::string opened;
  };
  const Case cases[] = {
      {"q missing", Json::object(), base},
      {"q null", {{"q", nullptr}}, base},
      {"q empty", {{"q", ""}}, base},
      {"one pair", {{"q", "kurtarma=eimza"}}, base + "&kurtarma=eimza"},
      {"two pairs, no encoding", {{"q", "a=1&b=ç d"}}, base + "&a=1&b=ç d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = call("panel_ac", c.args);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->is_null());
    ASSERT_FALSE(app.opened_urls().empty());
    EXPECT_EQ(app.opened_urls().back(), c.opened);
  }
}

TEST_F(BrowserCommands, PanelAcRefusesAQThatIsNotText) {
  auto r = call("panel_ac", {{"q", 7}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), gecersiz_arguman("panel_ac", "q"));
  EXPECT_TRUE(app.opened_urls().empty());
}

TEST_F(BrowserCommands, TarayicidaAcOpensOnlyTheServiceOriginAndTheLoopbackPorts) {
  const std::string origin(deployment::kServiceOrigin);
  ASSERT_TRUE(origin.ends_with("/"));
  const std::string no_slash = origin.substr(0, origin.size() - 1);
  struct Case {
    std::string adres;
    bool allowed;
  };
  const Case cases[] = {
      {origin, true},
      {origin + "avukat?x=1", true},
      {no_slash, false},
      {no_slash + ".kotu.example/", false},
      {"http://127.0.0.1:8791", true},
      {"http://127.0.0.1:1/herhangi/bir/yol?x=1", true},
      {"http://127.0.0.1:65535/", true},
      {"http://localhost:8791/", false},
      {"HTTP://127.0.0.1:8791/", false},
      {"http://127.0.0.1/", false},
      {"http://127.0.0.1.kotu.example:80/", false},
      {"https://127.0.0.1:8791/", false},
      {"", false},
      // user information in front of the real host
      {"http://127.0.0.1:8791@kotu.example/", false},
      {"http://127.0.0.1:8791:x@kotu.example/yol", false},
      {"http://127.0.0.1:@kotu.example/", false},
      {no_slash + "@kotu.example/", false},
      {"http://127.0.0.1:8791/yol@degil?e=a@b", true},  // an @ after the host is part of the path
      {"http://127.0.0.1:8791/bir yol", true},           // a blank after the host changes no host
      // characters that parsers read differently, and a port that is not one
      {"http://127.0.0.1:8791\\@kotu.example/", false},
      {"http://127.0.0.1:8791 @kotu.example/", false},
      {"http://127.0.0.1:8791\t@kotu.example/", false},
      {"http://127.0.0.1:8791/\n", false},
      {"http://127.0.0.1:8791.kotu.example/", false},
      {"http://127.0.0.1:/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adres);
    const size_t before = app.opened_urls().size();
    auto r = call("tarayicida_ac", {{"adres", c.adres}});
    if (c.allowed) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_TRUE(r->is_null());
      ASSERT_EQ(app.opened_urls().size(), before + 1);
      EXPECT_EQ(app.opened_urls().back(), c.adres);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), "izin verilmeyen adres");
      EXPECT_EQ(app.opened_urls().size(), before);
    }
  }
}

TEST_F(BrowserCommands, TarayicidaAcNeedsATextAddress) {
  for (const Json& args : {Json::object(), Json{{"adres", nullptr}}, Json{{"adres", 8791}}}) {
    SCOPED_TRACE(args.dump());
    auto r = call("tarayicida_ac", args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), gecersiz_arguman("tarayicida_ac", "adres"));
  }
  EXPECT_TRUE(app.opened_urls().empty());
}

TEST_F(BrowserCommands, RecoveryAndStoreOpenTheirFixedAddresses) {
  ASSERT_TRUE(call("kurtarmayi_tarayicida_ac"));
  ASSERT_TRUE(call("magazayi_ac"));
  const auto opened = app.opened_urls();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], panel() + "?kurtarma=eimza");
  EXPECT_EQ(opened[1], "ms-windows-store://pdp/?productid=" + std::string(deployment::kStoreProductId));
}

TEST_F(BrowserCommands, AnOpenerThatCannotStartIsReportedWithEachCommandsText) {
  app.open_error = "xdg-open: No such file or directory";
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  const Case cases[] = {
      {"panel_ac", Json::object(), app.open_error},
      {"tarayicida_ac", {{"adres", "http://127.0.0.1:8791/"}}, app.open_error},
      {"kurtarmayi_tarayicida_ac", Json::object(), "tarayici acilamadi: " + app.open_error},
      {"magazayi_ac", Json::object(), "Microsoft Store açılamadı: " + app.open_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto r = call(c.command, c.args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace lunvar
