// The shell's calls at the core for the reader: the token header and the body go out, the status and the
// body come back, and a core that cannot be reached or does not answer is a refusal, in the shell's time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <vector>

#include "fake_core.h"
#include "runtime/clock.h"
#include "uyap/relay.h"
#include "watcher_harness.h"

namespace lunvar::testing {
namespace {

using uyap::CekirdekCagrisi;

constexpr const char* kJeton = "pencere-jetonu-7";
constexpr const char* kPortal = "https://portal.example/";
constexpr auto kRealLimit = std::chrono::seconds(20);

std::string taban(const FakeCore& core) { return "http://127.0.0.1:" + std::to_string(core.port()); }

TEST(RelayCall, AGetCarriesTheTokenAndNoBodyAndBringsStatusAndBodyBack) {
  FakeCore core;
  core.set_reply("/uyap/komut", {200, R"({"komut":"sync","liste":["dosyalar"]})"});
  const WorldReply r = uyap::cekirdege_aktar({"GET", "/uyap/komut", std::nullopt}, taban(core), kJeton, nullptr, {});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"komut":"sync","liste":["dosyalar"]})");
  ASSERT_EQ(core.requests().size(), 1u);
  const ReceivedRequest got = core.requests()[0];
  EXPECT_EQ(got.method, "GET");
  EXPECT_EQ(got.target, "/uyap/komut");
  EXPECT_EQ(got.headers.at("x-mrv-uyap"), kJeton);
  EXPECT_EQ(got.headers.count("content-type"), 0u);
  EXPECT_EQ(got.headers.count("origin"), 0u) << "the shell's call is no web page's";
}

TEST(RelayCall, APostCarriesItsBodyExactlyAsJson) {
  FakeCore core;
  // A list of thousands of rows is megabytes; every byte arrives, escapes and non-ASCII letters included.
  std::string govde = R"([{"dosya":"2024/1187","taraf":"Çağrı \"Ş\" Öz\u2028"},)";
  while (govde.size() < (size_t{2} << 20)) govde += R"({"dosya":"2023/4521","birim":"İstanbul 3. İş"},)";
  govde.back() = ']';
  core.set_reply("/uyap/veri", {201, R"({"kaydedilen":5000})"});
  const WorldReply r = uyap::cekirdege_aktar({"POST", "/uyap/veri", govde}, taban(core), kJeton, nullptr, {});
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, R"({"kaydedilen":5000})");
  ASSERT_EQ(core.requests().size(), 1u);
  const ReceivedRequest got = core.requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.headers.at("x-mrv-uyap"), kJeton);
  EXPECT_EQ(got.headers.at("content-type"), "application/json");
  EXPECT_TRUE(got.body == govde) << "the body arrives byte for byte (" << got.body.size() << " of " << govde.size() << ")";
}

TEST(RelayCall, TheFilingPackageComesBackAsBase64OfItsExactBytes) {
  FakeCore core;
  // Bytes no text reply could carry: a NUL, bytes that are not UTF-8, a lone surrogate's encoding.
  const std::string paket("PK\x03\x04\x00\xff\xfe\xed\xa0\x80z", 11);
  core.set_reply("/uyap/evrak/p1/dosya", {200, paket});
  CekirdekCagrisi cagri{"GET", "/uyap/evrak/p1/dosya", std::nullopt};
  cagri.ikili_yanit = true;
  const WorldReply r = uyap::cekirdege_aktar(cagri, taban(core), kJeton, nullptr, {});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "UEsDBAD//u2ggHo=");
}

TEST(RelayCall, TheCoresErrorStatusesAreAnswersNotRefusals) {
  FakeCore core;
  core.set_reply("/uyap/profil", {404, R"({"hata":"yok"})"});
  core.set_reply("/uyap/mod", {500, ""});
  const WorldReply missing = uyap::cekirdege_aktar({"GET", "/uyap/profil", std::nullopt}, taban(core), kJeton, nullptr, {});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"hata":"yok"})");
  const WorldReply failed = uyap::cekirdege_aktar({"GET", "/uyap/mod", std::nullopt}, taban(core), kJeton, nullptr, {});
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, "");
}

TEST(RelayCall, ACoreThatIsNotThereIsARefusalWithAText) {
  const WorldReply r =
      uyap::cekirdege_aktar({"GET", "/uyap/mod", std::nullopt}, "http://127.0.0.1:1", kJeton, nullptr, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.error.find("çekirdeğe ulaşılamadı"), std::string::npos) << r.error;
}

// A core that takes the request and never answers: the reader gives up after 30 s and says so, the shell's
// call a little later, on the shell's clock.
TEST(RelayCall, ACoreThatNeverAnswersIsGivenUpOnTheShellsClockAfterTheReader) {
  FakeCore core;
  VirtualClock clock;
  core.hang("/uyap/veri");
  auto call = std::async(std::launch::async, [&] {
    return uyap::cekirdege_aktar({"POST", "/uyap/veri", "[]"}, taban(core), kJeton, &clock, {});
  });
  ASSERT_TRUE(core.wait_for_requests("/uyap/veri", 1));
  clock.advance(std::chrono::seconds(30));
  EXPECT_EQ(core.held_open(), 1u) << "still waiting when the reader gives up";
  clock.advance(uyap::kAktarimSuresi - std::chrono::seconds(30));
  ASSERT_EQ(call.wait_for(kRealLimit), std::future_status::ready);
  const WorldReply r = call.get();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.error.find("zaman aşımı"), std::string::npos) << r.error;
  EXPECT_TRUE(core.wait_held_given_up());
}

TEST(RelayCall, AStopEndsACallInFlight) {
  FakeCore core;
  VirtualClock clock;
  core.hang("/uyap/mod");
  std::stop_source stop;
  auto call = std::async(std::launch::async, [&] {
    return uyap::cekirdege_aktar({"GET", "/uyap/mod", std::nullopt}, taban(core), kJeton, &clock, stop.get_token());
  });
  ASSERT_TRUE(core.wait_for_requests("/uyap/mod", 1));
  stop.request_stop();
  ASSERT_EQ(call.wait_for(kRealLimit), std::future_status::ready);
  EXPECT_EQ(call.get().status, 0);
  EXPECT_TRUE(core.wait_held_given_up());
}

// The handler the watcher gives the window: the portal's messages reach the core with the token the core
// handed out for that window; a message from elsewhere reaches nothing.
TEST(RelayHandler, TheWatchersWindowRelaysThePortalsCallsWithItsToken) {
  WatcherHarness h;
  h.core.set_health(R"({"uyap":{"open_request":true,"token":"abc","url":"https://portal.example/giris"}})");
  h.core.set_reply("/uyap/mod", {200, R"({"mod":"bekle"})"});
  h.start();
  h.poll();
  auto window = h.app.window("uyap");
  ASSERT_TRUE(window);
  const WindowDesc& desc = window->desc;
  EXPECT_EQ(desc.world_message_name, "mrvAjan");
  ASSERT_TRUE(desc.world_messages);
  EXPECT_TRUE(desc.clear_service_workers);
  EXPECT_FALSE(desc.content_rules.empty());

  const auto relayed = [&h] {
    std::vector<ReceivedRequest> out;
    for (auto& r : h.core.requests()) {
      if (r.target != kNoticePath) out.push_back(r);  // the watcher's own notice that the window is open
    }
    return out;
  };
  const WorldReply r = desc.world_messages(WorldMessage{R"({"yol":"/uyap/mod","method":"GET"})", kPortal, true}, {});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"mod":"bekle"})");
  ASSERT_EQ(relayed().size(), 1u);
  EXPECT_EQ(relayed()[0].target, "/uyap/mod");
  EXPECT_EQ(relayed()[0].headers.at("x-mrv-uyap"), "abc");

  for (const WorldMessage& m : {WorldMessage{R"({"yol":"/uyap/mod","method":"GET"})", "https://evil.example/", true},
                                WorldMessage{R"({"yol":"/uyap/mod","method":"GET"})", kPortal, false},
                                WorldMessage{R"({"yol":"/health","method":"GET"})", kPortal, true}}) {
    const WorldReply refused = desc.world_messages(m, {});
    EXPECT_EQ(refused.status, 0) << m.page_url;
    EXPECT_FALSE(refused.error.empty());
  }
  EXPECT_EQ(relayed().size(), 1u) << "refused messages reach nothing";
}

TEST(RelayHandler, WithoutATokenNothingIsRelayed) {
  FakeCore core;
  testing_only::agent_portunu_ayarla(static_cast<uint16_t>(core.port()));
  const auto handler = uyap::aktarici("", {"https://portal.example"}, nullptr);
  const WorldReply r = handler(WorldMessage{R"({"yol":"/uyap/mod","method":"GET"})", kPortal, true}, {});
  testing_only::agent_portunu_ayarla(0);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(core.requests().empty());
}

}  // namespace
}  // namespace lunvar::testing
