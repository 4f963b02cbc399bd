// Which browser origins may use the core, and how preflights and foreign-origin requests are answered.
#include "cors.h"

#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using core_sim::koken_izinli;
using namespace core_sim_test;

TEST(KokenKurali, IzinliVeReddedilenKokenler) {
  struct Durum {
    const char* koken;
    bool izinli;
  };
  const Durum durumlar[] = {
      {"lunvar://localhost", true},
      {"http://127.0.0.1:8780", true},
      {"http://127.0.0.1", true},
      {"https://localhost:5173", true},
      {"http://[::1]:8080", true},
      {"https://avukat.uyap.gov.tr", true},
      {"https://uyap.gov.tr", true},
      // Look-alikes and anything that is not a bare origin stay out.
      {"lunvar://localhost.evil", false},
      {"lunvar://other", false},
      {"http://127.0.0.1.evil.example", false},
      {"http://localhost.evil.example:80", false},
      {"http://evil.example", false},
      {"http://avukat.uyap.gov.tr", false},
      {"https://eviluyap.gov.tr", false},
      {"https://uyap.gov.tr.evil.example", false},
      {"http://127.0.0.1:8780/yol", false},
      {"http://user@127.0.0.1", false},
      {"http://127.0.0.1:abc", false},
      {"ftp://127.0.0.1", false},
      {"null", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(koken_izinli(d.koken, {}), d.izinli) << d.koken;
  }
  EXPECT_TRUE(koken_izinli("null", {"null"}));
  EXPECT_TRUE(koken_izinli("https://evil.example", {"*"}));
  EXPECT_FALSE(koken_izinli("https://evil.example", {"https://other.example"}));
}

class CorsHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }
  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(CorsHttp, OnKontrolIzinliKokeneTumBasliklariVerir) {
  for (const char* koken : {"lunvar://localhost", "http://127.0.0.1:8780", "https://avukat.uyap.gov.tr"}) {
    const Yanit y = sim->options("/uyap/veri", {{"Origin", koken},
                                                {"Access-Control-Request-Method", "POST"},
                                                {"Access-Control-Request-Headers", "content-type,x-mrv-uyap"},
                                                {"Access-Control-Request-Private-Network", "true"}});
    EXPECT_EQ(y.durum, 204) << koken;
    EXPECT_EQ(y.baslik("Access-Control-Allow-Origin"), koken);
    EXPECT_EQ(y.baslik("Access-Control-Allow-Headers"),
              "Content-Type, X-MRV-Pair, X-MRV-Uyap, X-MRV-Yontem, X-MRV-Pin, X-MRV-Sifre-B64");
    EXPECT_NE(y.baslik("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_EQ(y.baslik("Access-Control-Allow-Private-Network"), "true");
  }
  // Preflights are recorded like any other request the core received.
  const json kayit = sim->kayitlar("/uyap/veri");
  ASSERT_EQ(kayit.size(), 3u);
  EXPECT_EQ(kayit[0]["yontem"], "OPTIONS");
}

TEST_F(CorsHttp, YabanciKokenOnKontroluReddedilir) {
  const Yanit y = sim->options(
      "/unlock", {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(y.durum, 403);
  EXPECT_EQ(y.baslik("Access-Control-Allow-Origin"), "");
}

TEST_F(CorsHttp, YabanciKokenDegistiremezOkuyamaz) {
  // A simple request needs no preflight, so the refusal must happen here, with a valid pair token too.
  const Yanit kilit = sim->post("/eimza5975/unlock", json{{"pin", "1234"}},
                                {{"Origin", "https://evil.example"}, {"X-MRV-Pair", pair}});
  EXPECT_EQ(kilit.durum, 403);
  EXPECT_EQ(sim->saglik()["unlocked"], false);

  const Yanit saglik = sim->get("/health", {{"Origin", "https://evil.example"}});
  EXPECT_EQ(saglik.durum, 200);
  EXPECT_EQ(saglik.baslik("Access-Control-Allow-Origin"), "");

  const Yanit cik = sim->post("/_sim/cik", json{{"kod", 3}}, {{"Origin", "https://evil.example"}});
  EXPECT_EQ(cik.durum, 403);
  EXPECT_FALSE(sim->bitti());
}

TEST_F(CorsHttp, IzinliKokeneYanitlardaKokenYansir) {
  const Yanit y = sim->get("/health", {{"Origin", "lunvar://localhost"}});
  EXPECT_EQ(y.durum, 200);
  EXPECT_EQ(y.baslik("Access-Control-Allow-Origin"), "lunvar://localhost");
  EXPECT_EQ(y.baslik("Vary"), "Origin");
}

TEST_F(CorsHttp, EkKokenSenaryoIleEklenir) {
  ASSERT_EQ(sim->post("/_sim/senaryo", json{{"cors_kokenler", {"null"}}}).durum, 200);
  const Yanit y = sim->get("/health", {{"Origin", "null"}});
  EXPECT_EQ(y.baslik("Access-Control-Allow-Origin"), "null");
}

}  // namespace
