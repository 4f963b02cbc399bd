// The command table through its dispatcher: every command a page may call answers where it is served and
// needs its text arguments; the dispatcher's refusals; and the commands whose bodies live with the windows.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "commands/command_table.h"
#include "config/app_config.h"
#include "core/agent_port.h"
#include "forwarding_app.h"
#include "temp_home.h"
#include "update/update_task.h"
#include "windows/loopback_core.h"

namespace lunvar {
namespace {

// An app that counts the tasks it is asked to start.
class TaskCountingApp : public testing::ForwardingApp {
 public:
  using ForwardingApp::ForwardingApp;
  void spawn_task(std::function<void(std::stop_token)> fn) override {
    ++tasks;
    inner_.spawn_task(std::move(fn));
  }
  std::atomic<int> tasks{0};
};

// Every command a page may call, driven through the dispatcher the way the bridge drives it: with its
// arguments each answers its kind of value where its contract says it runs (a main-thread command answers
// on the calling thread before the dispatcher returns; a task answers from a task), and without a required
// text argument it is refused before its body runs.
TEST(CommandTable, EveryPageCommandAnswersWhereItIsServedAndNeedsItsTextArguments) {
  enum Where { Main, MainStartingATask, Task };
  struct Case {
    const char* name;
    Json args;
    Where where;
    std::function<bool(const Json&)> answer_ok;
    const char* required = nullptr;  // a text argument without which the call is refused
  };
  testing::TempHome home;
  testing::LoopbackCore core;
  ASSERT_TRUE(core.listening());
  core.answer("/health", R"({"pair_token":"P","surum":"9.9.9"})");
  testing_only::agent_portunu_ayarla(core.port());
  const std::string taban = "http://127.0.0.1:" + std::to_string(core.port());

  const auto is_null = [](const Json& j) { return j.is_null(); };
  const std::vector<Case> cases = {
      {"hazir", Json::object(), Main, is_null},
      {"agent_taban", Json::object(), Main, [&](const Json& j) { return j == taban; }},
      {"core_health", Json::object(), Task, [](const Json& j) { return j.value("surum", "") == "9.9.9"; }},
      {"cekirdek_tani", Json::object(), Main, [](const Json& j) { return j.is_object(); }},
      {"yabanci_cekirdek", Json::object(), Main, [](const Json& j) { return j.is_null() || j.is_string(); }},
      {"profiller", Json::object(), Main, [](const Json& j) { return j.is_array() && !j.empty() && j[0].size() == 2; }},
      {"aktif_profil", Json::object(), Main, [](const Json& j) { return j == "varsayilan"; }},
      {"profil_unut", {{"ad", "eski"}}, Main, is_null, "ad"},
      {"profil_baslat", {{"ad", "herhangi"}}, Main, [&](const Json& j) { return j == core.port(); }, "ad"},
      {"kartin_profili", {{"parmakizi", "ab12"}}, Main, [](const Json& j) { return j.is_null() || j.is_string(); }, "parmakizi"},
      {"profil_kart_kaydet", {{"parmakizi", "ab12"}}, Main, is_null, "parmakizi"},
      {"guncelle_simdi", Json::object(), MainStartingATask, is_null},
      {"panel_ac", Json::object(), Task, is_null},
      {"tarayicida_ac", {{"adres", taban + "/"}}, Task, is_null, "adres"},
      {"kurtarmayi_tarayicida_ac", Json::object(), Task, is_null},
      {"magazayi_ac", Json::object(), Task, is_null},
  };

  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp fake_app(clock, launcher);
  TaskCountingApp app(fake_app);
  const CommandTable table = komut_tablosu();
  const std::set<std::string> opening = {"panel_ac", "tarayicida_ac", "kurtarmayi_tarayicida_ac", "magazayi_ac"};
  const auto caller = std::this_thread::get_id();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.required != nullptr) {
      Json without = c.args;
      without.erase(c.required);
      std::optional<Result<Json>> refused;
      table.dispatch(app, {"main", c.name, without}, [&](Result<Json> r) { refused = std::move(r); });
      ASSERT_TRUE(refused.has_value()) << "a refusal is answered at once";
      ASSERT_FALSE(*refused);
      EXPECT_EQ(refused->error(), gecersiz_arguman(c.name, c.required));
    }
    const int tasks_before = app.tasks;
    const size_t opened_before = fake_app.opened_urls().size();
    std::promise<std::pair<Result<Json>, std::thread::id>> answered;
    std::atomic<bool> returned{false};
    std::atomic<bool> answered_before_return{false};
    table.dispatch(app, {"main", c.name, c.args}, [&](Result<Json> r) {
      answered_before_return = !returned.load();
      answered.set_value({std::move(r), std::this_thread::get_id()});
    });
    returned = true;
    auto future = answered.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto [result, thread] = future.get();
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(c.answer_ok(*result)) << result->dump();
    if (c.where == Task) {
      EXPECT_NE(thread, caller) << "a task command answers from its task";
      EXPECT_EQ(app.tasks - tasks_before, 1);
    } else {
      EXPECT_EQ(thread, caller);
      EXPECT_TRUE(answered_before_return) << "a main-thread command answers before the dispatcher returns";
      EXPECT_EQ(app.tasks - tasks_before, c.where == MainStartingATask ? 1 : 0);
    }
    // The commands that open things open exactly one address each; the others open none.
    EXPECT_EQ(fake_app.opened_urls().size() - opened_before, opening.contains(c.name) ? 1u : 0u);
  }
  fake_app.stop_tasks();  // the update check started by guncelle_simdi waits on the virtual clock
  GUNCELLEME_SURUYOR().store(false);
  ELLE_KUR().store(false);
  testing_only::agent_portunu_ayarla(0);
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
      {"profil_kart_kaydet", {{"parmakizi", "ab12"}, {"profil", 7}}, "profil"},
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
