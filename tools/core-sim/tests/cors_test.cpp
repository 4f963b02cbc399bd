// Which browser origins may use the core, and how preflights and foreign-origin requests are answered.
#include "cors.h"

#include <gtest/gtest.h>

#include <optional>

#include "sim_process.h"

namespace {

using core_sim::belirtecsiz_saglik;
using core_sim::koken_izinli;
using namespace core_sim_test;

TEST(KokenKurali, YalnizUygulamaVeAcikcaVerilenKokenler) {
  struct Durum {
    const char* koken;
    bool izinli;
  };
  const Durum durumlar[] = {
      {"lunvar://localhost", true},
      // The portal and every other web origin, loopback pages included, are foreign to the core.
      {"https://avukat.uyap.gov.tr", false},
      {"http://127.0.0.1:8780", false},
      {"http://localhost:5173", false},
      {"http://[::1]:8080", false},
      {"lunvar://localhost.evil", false},
      {"lunvar://localhost/", false},
      {"lunvar://other", false},
      {"LUNVAR://localhost", false},
      {"null", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(koken_izinli(d.koken, {}), d.izinli) << d.koken;
  }
  // Extra origins are compared as sent.
  EXPECT_TRUE(koken_izinli("null", {"null"}));
  EXPECT_TRUE(koken_izinli("http://127.0.0.1:5173", {"http://127.0.0.1:5173"}));
  EXPECT_FALSE(koken_izinli("http://127.0.0.1:5174", {"http://127.0.0.1:5173"}));
  EXPECT_TRUE(koken_izinli("https://evil.example", {"*"}));
  EXPECT_FALSE(koken_izinli("https://evil.example", {"https://other.example"}));
}

TEST(KokenKurali, SaglikBelirtecsizHali) {
  const json tam = {{"pair_token", "p"}, {"version", "1"}, {"uyap", {{"token", "t"}, {"open_request", true}}}};
  EXPECT_EQ(json::parse(belirtecsiz_saglik(tam.dump())), (json{{"version", "1"}, {"uyap", {{"open_request", true}}}}));
  // Answers that are not a health document pass as they are.
  for (const char* govde : {"<html>Hata</html>", "[1]", ""}) {
    EXPECT_EQ(belirtecsiz_saglik(govde), govde);
  }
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
  const char* ek = "http://127.0.0.1:5173";
  ASSERT_EQ(sim->post("/_sim/senaryo", json{{"cors_kokenler", {ek}}}).durum, 200);
  for (const char* koken : {"lunvar://localhost", ek}) {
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
  ASSERT_EQ(kayit.size(), 2u);
  EXPECT_EQ(kayit[0]["yontem"], "OPTIONS");
}

// What each kind of caller gets from the health answer: the shell (no Origin) and its own pages see the
// tokens; the portal, other loopback pages, opaque origins and even an origin a test let in do not.
TEST_F(CorsHttp, KokenSinifinaGoreCorsVeSaglikBelirtecleri) {
  const std::string ek = "http://127.0.0.1:5173";
  ASSERT_EQ(sim->post("/_sim/senaryo", json{{"cors_kokenler", {ek}}}).durum, 200);
  const std::string pencere = sim->post("/_sim/uyap/ac", std::string("")).j()["saglik"]["uyap"]["token"];
  struct Durum {
    const char* ad;
    std::optional<std::string> koken;
    bool cors;        // Access-Control-Allow-Origin echoes the origin
    bool belirtecler;  // pair_token and uyap.token in the body
    int on_kontrol;    // status of a preflight from it
  };
  const Durum durumlar[] = {
      {"kabuk (Origin yok)", std::nullopt, false, true, 204},
      {"uygulama sayfaları", "lunvar://localhost", true, true, 204},
      {"portal", "https://avukat.uyap.gov.tr", false, false, 403},
      {"başka loopback sayfası", "http://127.0.0.1:8780", false, false, 403},
      {"opak köken", "null", false, false, 403},
      {"açıkça izin verilen", ek, true, false, 204},
  };
  for (const auto& d : durumlar) {
    httplib::Headers h;
    if (d.koken) h.emplace("Origin", *d.koken);
    const Yanit y = sim->get("/health", h);
    ASSERT_EQ(y.durum, 200) << d.ad;
    EXPECT_EQ(y.baslik("Access-Control-Allow-Origin"), d.cors ? *d.koken : "") << d.ad;
    EXPECT_EQ(y.baslik("Vary"), "Origin") << d.ad;
    EXPECT_EQ(y.baslik("Cache-Control"), "no-store") << d.ad;
    const json s = y.j();
    EXPECT_EQ(s.contains("pair_token"), d.belirtecler) << d.ad;
    EXPECT_EQ(s["uyap"].contains("token"), d.belirtecler) << d.ad;
    EXPECT_EQ(y.govde.find(pencere) != std::string::npos, d.belirtecler) << d.ad;
    // The rest of the answer stays: a page may still learn whether a core runs and what it asks for.
    EXPECT_EQ(s["uyap"]["open_request"], true) << d.ad;
    EXPECT_EQ(s["version"], CORE_SIM_SURUM) << d.ad;

    httplib::Headers on = h;
    on.emplace("Access-Control-Request-Method", "GET");
    EXPECT_EQ(sim->options("/health", on).durum, d.on_kontrol) << d.ad;
  }
}

TEST_F(CorsHttp, BetiklenmisSaglikYanitiDaBelirtecVermez) {
  const json govde = {{"pair_token", "betikli-esle"}, {"uyap", {{"token", "betikli-pencere"}}}};
  ASSERT_EQ(sim->post("/_sim/yanit", json{{"yol", "/health"}, {"govde", govde}}).durum, 200);
  EXPECT_EQ(sim->get("/health").j(), govde);
  const Yanit y = sim->get("/health", {{"Origin", "https://avukat.uyap.gov.tr"}});
  EXPECT_EQ(y.j(), (json{{"uyap", json::object()}}));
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
