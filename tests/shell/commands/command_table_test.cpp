// The command table: every command's name, required text arguments and where it runs; the dispatcher's
// refusals; and the commands whose bodies live with the windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "commands/command_table.h"
#include "config/app_config.h"

namespace lunvar {
namespace {

TEST(CommandTable, HoldsEveryCommandWithItsArgumentsAndWhereItRuns) {
  struct Row {
    const char* name;
    std::vector<std::string> string_args;
    Served served;
  };
  const Row rows[] = {
      {"hazir", {}, Served::MainThread},
      {"agent_taban", {}, Served::MainThread},
      {"core_health", {}, Served::Task},
      {"cekirdek_tani", {}, Served::MainThread},
      {"yabanci_cekirdek", {}, Served::MainThread},
      {"profiller", {}, Served::MainThread},
      {"aktif_profil", {}, Served::MainThread},
      {"profil_unut", {"ad"}, Served::MainThread},
      {"profil_baslat", {"ad"}, Served::MainThread},
      {"kartin_profili", {"parmakizi"}, Served::MainThread},
      {"profil_kart_kaydet", {"parmakizi"}, Served::MainThread},
      {"guncelle_simdi", {}, Served::MainThread},
      // q is optional (missing or null), so the dispatcher does not require it.
      {"panel_ac", {}, Served::Task},
      {"tarayicida_ac", {"adres"}, Served::Task},
      {"kurtarmayi_tarayicida_ac", {}, Served::Task},
      {"magazayi_ac", {}, Served::Task},
  };
  const CommandTable table = komut_tablosu();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Command* c = table.find(row.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->string_args, row.string_args);
    EXPECT_EQ(c->served, row.served);
  }
}

// The vault page's calls, read from its sources: each names a command the table holds, so a renamed or
// dropped registration shows here rather than as a page that silently gets "not found".
TEST(CommandTable, HoldsEveryCommandTheVaultPageCalls) {
  const std::regex call(R"(cagir\('([a-z_]+)')");
  std::set<std::string> called;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LUNVAR_SOURCE_DIR) / "ui" / "vault")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) called.insert((*it)[1]);
  }
  ASSERT_FALSE(called.empty()) << "no call found in the vault page's sources";
  const CommandTable table = komut_tablosu();
  for (const auto& name : called) EXPECT_NE(table.find(name), nullptr) << name;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    app.set_command_handler([this](const CommandCall& c, CommandReply r) { table.dispatch(app, c, r); });
  }
  Result<Json> call(const std::string& name, Json args = Json::object()) {
    auto answer = app.call("main", name, std::move(args));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return answer.get();
  }

  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app{clock, launcher};
  CommandTable table = komut_tablosu();
};

TEST_F(Dispatch, NamesAreExactAndCaseSensitive) {
  for (const std::string name : {"HAZIR", "Hazir", "hazir ", "agent-taban", "", "yok_boyle"}) {
    SCOPED_TRACE(name);
    auto r = call(name);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "command " + name + " not found");
  }
}

TEST_F(Dispatch, AMissingOrNonTextArgumentStopsTheBody) {
  struct Case {
    const char* name;
    Json args;
    const char* key;
  };
  const Case cases[] = {
      {"profil_kart_kaydet", Json::object(), "parmakizi"},
      {"profil_kart_kaydet", {{"parmakizi", 12}}, "parmakizi"},
      {"kartin_profili", {{"parmakizi", nullptr}}, "parmakizi"},
      {"profil_unut", {{"AD", "x"}}, "ad"},
      {"tarayicida_ac", Json::array({"http://127.0.0.1:8791/"}), "adres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = call(c.name, c.args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), gecersiz_arguman(c.name, c.key));
  }
  EXPECT_TRUE(app.opened_urls().empty());
}

TEST_F(Dispatch, HazirShowsAndFocusesTheMainWindowAndAnswersNull) {
  auto none = call("hazir");  // no window yet: nothing happens, still null
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->is_null());

  ASSERT_TRUE(app.create_window(config::main_window()));
  auto r = call("hazir");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->is_null());
  auto w = app.window(std::string(config::kMainWindowLabel));
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);
}

TEST_F(Dispatch, AgentTabanIsTheLoopbackAddressOfTheAgentPort) {
  auto r = call("agent_taban");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "http://127.0.0.1:8791");
}

}  // namespace
}  // namespace lunvar
