/*
 * Runs named commands with JSON arguments through the command table and checks the value or the
 * error text that comes back. The fixture connects a fake app to a real table, so a call passes
 * from the app to its handler and on to dispatch, and the reply returns through a future.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "temp_home.h"

namespace lunvar {
namespace {

class Commands : public ::testing::Test {
 protected:
  Commands() : app(clock, launcher) {
    app.set_command_handler([this](const CommandCall& c, CommandReply r) { table.dispatch(app, c, r); });
  }
  Result<Json> call(const std::string& name, Json args = Json::object()) {
    // The future is polled with a zero wait because this thread must keep pumping the app until
    // the reply is there; only then can get return at once.
    auto f = app.call("main", name, std::move(args));
    app.pump_until([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return f.get();
  }
  testing::TempHome home;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
  CommandTable table = komut_tablosu();
};

TEST_F(Commands, UnknownNamesAndOtherLetterCasesAreNotFound) {
  // Names match exactly: a capital letter or one trailing space is enough to miss, and the empty
  // name is refused in the same way.
  for (const std::string name : {"yok", "Hazir", "AGENT_TABAN", "profil_unut ", ""}) {
    auto r = call(name);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error(), "command " + name + " not found");
  }
}

TEST_F(Commands, RequiredStringArgumentsAreCheckedBeforeTheBodyRuns) {
  testing::write_text(home.root() / "profiller.json", "{\"ofis\":1}");
  // The argument is in turn missing, null, a number, and present under a key in the wrong letter
  // case.
  for (const Json& args : {Json::object(), Json{{"ad", nullptr}}, Json{{"ad", 3}}, Json{{"AD", "ofis"}}}) {
    auto r = call("profil_unut", args);
    ASSERT_FALSE(r) << args.dump();
    EXPECT_NE(r.error().find("`ad`"), std::string::npos) << r.error();
  }
  // The file names the very profile the last row asks for, so unchanged content shows that no
  // removal ran.
  EXPECT_EQ(testing::read_text(home.root() / "profiller.json"), "{\"ofis\":1}");
}

TEST_F(Commands, ProfileCommandsAnswerTheirValues) {
  EXPECT_EQ(*call("profiller"), Json::parse(R"([["varsayilan",8791]])"));
  EXPECT_EQ(*call("aktif_profil"), "varsayilan");
  EXPECT_EQ(*call("profil_baslat", {{"ad", "ne olursa"}}), 8791);
  EXPECT_EQ(*call("agent_taban"), "http://127.0.0.1:8791");
  EXPECT_EQ(*call("profil_kart_kaydet", {{"parmakizi", "ab"}}), nullptr);
  // The card saved just above as "ab" is found from " AB ", so outer spaces and letter case do not
  // count.
  EXPECT_EQ(*call("kartin_profili", {{"parmakizi", " AB "}}), "varsayilan");
  EXPECT_EQ(*call("kartin_profili", {{"parmakizi", "cd"}}), nullptr);
  auto refused = call("profil_unut", {{"ad", "varsayilan"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Varsayılan profil listeden çıkarılamaz.");
}

}  // namespace
}  // namespace lunvar
