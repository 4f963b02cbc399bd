// The shell's side of the core's interface against a real stand-in core: which health answers count as
// an answer, and the notices with their pair token.
#include "core/core_client.h"

#include <future>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "commands/command_table.h"
#include "core_fixture.h"
#include "read_counting_clock.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

class CoreClient : public ::testing::Test {
 protected:
  void SetUp() override {
    CORE_SIM_GEREKLI();
    port = bos_port();
    testing_only::agent_portunu_ayarla(port);
    core = std::make_unique<SimCore>(CORE_SIM_PATH, port);
    ASSERT_TRUE(core->wait_listening());
  }

  CoreStateReset reset;
  uint16_t port = 0;
  std::unique_ptr<SimCore> core;
};

TEST_F(CoreClient, AJsonBodyIsAnAnswerWhateverTheStatus) {
  struct Case {
    const char* name;
    nlohmann::json answer;  // body of /_sim/saglik/yanit
    bool answers;
  };
  const Case cases[] = {
      {"the usual health object", {{"durum", 200}, {"govde", nullptr}}, true},
      {"status 500 with the JSON object", {{"durum", 500}}, true},
      {"status 503 with a JSON error", {{"durum", 503}, {"govde", R"({"detail":"meşgul"})"}}, true},
      {"an HTML error page", {{"durum", 500}, {"govde", "<html><body>Internal Server Error</body></html>"}}, false},
      {"an HTML page with status 200", {{"durum", 200}, {"govde", "<!doctype html><p>ok</p>"}}, false},
      {"an empty body", {{"durum", 200}, {"govde", ""}}, false},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/saglik/yanit", c.answer).is_null()) << c.name;
    auto h = core_health();
    EXPECT_EQ(h.ok(), c.answers) << c.name << (h.ok() ? "" : ": " + h.error());
  }
  ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/saglik/yanit", {{"durum", 200}, {"govde", nullptr}}).is_null());
  auto h = core_health();
  ASSERT_TRUE(h.ok());
  EXPECT_FALSE(pair_token_of(*h).empty());
  EXPECT_EQ((*h)["sim"]["port"], port);
}

TEST_F(CoreClient, NoListenerAndAHangingCoreAreNoAnswer) {
  ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/askida", {{"acik", true}}).is_null());
  // The core takes the request and holds it: the call gives up when 3 seconds of its clock have passed.
  ReadCountingClock clock;
  auto hung = std::async(std::launch::async, [&] { return core_health(&clock); });
  const auto ended = [&] { return hung.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  ASSERT_TRUE(bekle([&] {
    auto kayit = sim_denetim(port, "GET", "/_sim/kayit?yol=/health");
    return kayit.is_object() && !kayit["istekler"].empty();
  }));
  clock.advance(kCoreCallTimeout - Millis{1});
  EXPECT_TRUE(clock.wait_for_later_reads(ended)) << "gave up early";
  EXPECT_FALSE(ended()) << "gave up early";
  clock.advance(Millis{1});
  ASSERT_EQ(hung.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_FALSE(hung.get().ok());
  testing_only::agent_portunu_ayarla(bos_port());
  auto nobody = core_health();
  EXPECT_FALSE(nobody.ok());
  EXPECT_FALSE(nobody.error().empty());
}

TEST_F(CoreClient, NoticesCarryThePairTokenAndTheirBody) {
  auto h = core_health();
  ASSERT_TRUE(h.ok());
  const std::string pair = pair_token_of(*h);
  ASSERT_TRUE(core_bildir("/uyap/pencere", pair, nlohmann::json{{"open", true}}).ok());
  ASSERT_TRUE(core_bildir("/uyap/kapat", pair).ok());
  ASSERT_TRUE(core_bildir("/pencere/one-getir/temizle", pair, std::nullopt, std::chrono::milliseconds(0)).ok());

  auto kayit = sim_denetim(port, "GET", "/_sim/kayit?yontem=POST");
  ASSERT_TRUE(kayit.is_object());
  const auto& istekler = kayit["istekler"];
  ASSERT_EQ(istekler.size(), 3u);
  const char* paths[] = {"/uyap/pencere", "/uyap/kapat", "/pencere/one-getir/temizle"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(istekler[i]["yol"], paths[i]);
    EXPECT_EQ(istekler[i]["basliklar"]["x-mrv-pair"], pair);
    EXPECT_EQ(istekler[i]["durum"], 200) << paths[i];  // the core accepted the token
  }
  EXPECT_EQ(istekler[0]["json"], (nlohmann::json{{"open", true}}));
  EXPECT_EQ(istekler[0]["basliklar"]["content-type"], "application/json");
  EXPECT_EQ(istekler[1]["govde"], "");

  // A stale token is refused by the core; the shell ignores answers, so the notice still "arrived".
  EXPECT_TRUE(core_bildir("/uyap/kapat", "stale").ok());
  testing_only::agent_portunu_ayarla(bos_port());
  EXPECT_FALSE(core_bildir("/uyap/kapat", pair).ok());
}

TEST_F(CoreClient, ThePagesCommandAnswersWithTheHealthObjectOrTheErrorText) {
  ReadCountingClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app(clock, launcher);
  const CommandTable table = komut_tablosu();
  app.set_command_handler([&](const CommandCall& call, CommandReply reply) { table.dispatch(app, call, reply); });

  auto answered = app.call("main", "core_health");
  ASSERT_TRUE(app.pump_until([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto got = answered.get();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ((*got)["sim"]["port"], port);

  // A core that takes the request and never answers: the page hears back once 3 s of the shell's clock pass.
  const auto health_requests = [&] {
    auto kayit = sim_denetim(port, "GET", "/_sim/kayit?yol=/health");
    return kayit.is_object() ? kayit["istekler"].size() : size_t{0};
  };
  const size_t asked = health_requests();
  ASSERT_FALSE(sim_denetim(port, "POST", "/_sim/askida", {{"acik", true}}).is_null());
  auto held = app.call("main", "core_health");
  const auto answered_now = [&] {
    app.pump();
    return held.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  ASSERT_TRUE(bekle([&] { return health_requests() > asked; }));
  // The call watches the shell's clock (nothing else here reads it), not the wall clock.
  ASSERT_TRUE(clock.wait_for_later_reads(answered_now)) << "the call does not look at the shell's clock";
  clock.advance(kCoreCallTimeout - Millis{1});
  EXPECT_TRUE(clock.wait_for_later_reads(answered_now)) << "gave up early";
  EXPECT_FALSE(answered_now()) << "gave up early";
  clock.advance(Millis{1});
  ASSERT_TRUE(app.pump_until([&] { return held.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto timed_out = held.get();
  ASSERT_FALSE(timed_out.ok());
  EXPECT_EQ(timed_out.error(), "zaman aşımı");

  testing_only::agent_portunu_ayarla(bos_port());
  auto refused = app.call("main", "core_health");
  ASSERT_TRUE(app.pump_until([&] { return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto failed = refused.get();
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(failed.error().empty());
  app.stop_tasks();
}

}  // namespace
}  // namespace lunvar
