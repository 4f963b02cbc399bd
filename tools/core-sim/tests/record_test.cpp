// The record of received requests, and canned answers for any method and path.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

class Kayit : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }
  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(Kayit, YontemYolSorguBaslikGovde) {
  ASSERT_EQ(sim->post("/_sim/kayit/temizle", std::string("")).durum, 200);
  sim->post("/uyap/pencere", json{{"open", true}}, {{"X-MRV-Pair", pair}});
  sim->get("/kasa/kart-kasasi?ayrinti=1&dil=tr", {{"X-Ozel", "a"}});
  sim->post("/kasa/bilinmeyen", std::string("düz metin"), {{"X-MRV-Pair", pair}});
  // Control calls between them do not appear.
  sim->get("/_sim/durum");
  sim->post("/_sim/saglik", json{{"pencere_one", true}});

  const json k = sim->kayitlar();
  ASSERT_EQ(k.size(), 3u) << k.dump(2);
  EXPECT_EQ(k[0]["yontem"], "POST");
  EXPECT_EQ(k[0]["yol"], "/uyap/pencere");
  EXPECT_EQ(k[0]["basliklar"]["x-mrv-pair"], pair);
  EXPECT_EQ(k[0]["json"]["open"], true);
  EXPECT_EQ(k[0]["durum"], 200);
  EXPECT_EQ(k[1]["yol"], "/kasa/kart-kasasi");
  EXPECT_EQ(k[1]["hedef"], "/kasa/kart-kasasi?ayrinti=1&dil=tr");
  EXPECT_EQ(k[1]["sorgu"]["dil"], "tr");
  EXPECT_EQ(k[1]["basliklar"]["x-ozel"], "a");
  EXPECT_EQ(k[2]["govde"], "düz metin");
  EXPECT_TRUE(k[2]["json"].is_null());
  EXPECT_EQ(k[2]["durum"], 404);
  EXPECT_LT(k[0]["sira"].get<int>(), k[1]["sira"].get<int>());
  EXPECT_LE(k[0]["zaman_ms"].get<long long>(), k[2]["zaman_ms"].get<long long>());

  EXPECT_EQ(sim->kayitlar("/kasa/kart-kasasi").size(), 1u);
  ASSERT_EQ(sim->post("/_sim/kayit/temizle", std::string("")).durum, 200);
  EXPECT_TRUE(sim->kayitlar().empty());
}

TEST_F(Kayit, GovdesizPostVeKutuphaneninYanitladigiIstek) {
  // No Content-Length and no chunked body means an empty body: answered at once, not after a read
  // time-out. The shell's notice to clear the bring-forward request may be sent that way.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"pencere_one", true}}).durum, 200);
  const std::string host = host_basligi(sim->port());
  EXPECT_EQ(sim->ham_istek("POST /pencere/one-getir/temizle HTTP/1.1\r\nHost: " + host + "\r\nX-MRV-Pair: " + pair +
                           "\r\nConnection: close\r\n\r\n"),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(sim->saglik()["pencere_one"], false);
  const json k = sim->kayitlar("/pencere/one-getir/temizle");
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0]["basliklar"]["x-mrv-pair"], pair);
  EXPECT_EQ(k[0]["govde"], "");
  EXPECT_EQ(k[0]["durum"], 200);

  // A method no handler takes is answered by the server library itself, and still recorded.
  const std::string durum_satiri =
      sim->ham_istek("TRACE /health HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(durum_satiri.rfind("HTTP/1.1 4", 0), 0u) << durum_satiri;
  // The library records it only after its answer is written: wait for it, within a bound.
  json trace;
  const auto sinir = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (trace.is_null() && std::chrono::steady_clock::now() < sinir) {
    for (const auto& g : sim->kayitlar("/health")) {
      if (g["yontem"] == "TRACE") trace = g;
    }
    if (trace.is_null()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(trace.is_null());
  EXPECT_GE(trace["durum"].get<int>(), 400);
}

TEST_F(Kayit, HaziryanitSirasiVeKalicisi) {
  // A permanent answer, two one-off answers queued in front of it, and a health change on success.
  ASSERT_EQ(sim->post("/_sim/yanit", json{{"yontem", "post"},
                                          {"yol", "/eimza5975/unlock"},
                                          {"durum", 200},
                                          {"govde", {{"ok", true}}},
                                          {"saglik", {{"unlocked", true}}}})
                .durum,
            200);
  ASSERT_EQ(
      sim->post("/_sim/yanit",
                json::array({{{"yontem", "POST"},
                              {"yol", "/eimza5975/unlock"},
                              {"durum", 403},
                              {"govde", {{"detail", {{"kod", "PIN_HATALI"}, {"mesaj", "PIN hatalı."}}}}},
                              {"kez", 2}},
                             {{"yontem", "POST"},
                              {"yol", "/eimza5975/unlock"},
                              {"durum", 409},
                              {"ham", "<p>meşgul</p>"},
                              {"kez", 1}}}))
          .durum,
      200);
  const httplib::Headers h = {{"X-MRV-Pair", pair}};
  struct Beklenen {
    int durum;
    bool acik;
  };
  const Beklenen sira[] = {{403, false}, {403, false}, {409, false}, {200, true}, {200, true}};
  for (const auto& b : sira) {
    const Yanit y = sim->post("/eimza5975/unlock", json{{"pin", "1"}}, h);
    EXPECT_EQ(y.durum, b.durum);
    EXPECT_EQ(sim->saglik()["unlocked"], b.acik);
    if (y.durum == 403) { EXPECT_EQ(y.j()["detail"]["kod"], "PIN_HATALI"); }
    if (y.durum == 409) { EXPECT_EQ(y.baslik("Content-Type"), "text/html; charset=utf-8"); }
  }

  // Removing the answer brings back the built-in one, which wants a PIN.
  ASSERT_EQ(sim->post("/_sim/yanit/temizle", json{{"yontem", "POST"}, {"yol", "/eimza5975/unlock"}}).durum,
            200);
  EXPECT_EQ(sim->post("/eimza5975/unlock", json::object(), h).durum, 400);
}

TEST_F(Kayit, HazirYanitTokenDenetimindenSonraGelir) {
  ASSERT_EQ(sim->post("/_sim/yanit", json{{"yol", "/uyap/komut"}, {"govde", {{"dur", true}}}}).durum, 200);
  EXPECT_EQ(sim->get("/uyap/komut").durum, 403);
  ASSERT_EQ(sim->post("/_sim/uyap/ac", json{{"token", "t1"}}).durum, 200);
  EXPECT_EQ(sim->get("/uyap/komut", {{"X-MRV-Uyap", "t1"}}).j()["dur"], true);
}

}  // namespace
