// The TLS status and the Safari approval: off on a core without TLS, steerable through `yerel_https`,
// the approval only from the shell's own window and only on the user's request.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// Steers the simulator's local HTTPS state through /_sim/yerel-https and checks what /health, the
// status call and the approval call then answer. The fixture starts a new process for each test
// and reads its pair token from /health; durum() and onay() send that token along. Steering
// therefore never carries over between tests, while the steps inside one test build on each other.
// This constant is the Origin that onay() sends unless a test passes another.
constexpr const char* kUygulama = "lunvar://localhost";

class YerelHttps : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }
  Yanit durum() const { return sim->get("/yerel-https/durum", {{"X-MRV-Pair", pair}}); }
  // Called without arguments this is the well-formed approval, so a test can spoil the body or the
  // origin and leave the rest valid.
  Yanit onay(const json& govde = {{"kullanici_istegi", true}}, const char* koken = kUygulama) const {
    return sim->post("/yerel-https/guven", govde, {{"X-MRV-Pair", pair}, {"Origin", koken}});
  }
  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(YerelHttps, VarsayilanCekirdekteTlsYok) {
  EXPECT_FALSE(sim->saglik().contains("yerel_https"));
  EXPECT_EQ(durum().durum, 404);
  EXPECT_EQ(onay().durum, 404);
}

TEST_F(YerelHttps, AcilincaSaglikVeDurumSoyler) {
  // An empty body switches the feature on with its defaults; the update feed's steering call
  // treats an empty body as off.
  ASSERT_EQ(sim->post("/_sim/yerel-https", std::string{}).durum, 200);
  EXPECT_EQ(sim->saglik()["yerel_https"], true);
  const Yanit y = durum();
  ASSERT_EQ(y.durum, 200);
  const json j = y.j();
  EXPECT_EQ(j["platform_destekli"], true);
  EXPECT_EQ(j["guvenli"], false);
  EXPECT_TRUE(j["kalan_gun"].is_number_integer());
  EXPECT_EQ(j["yenilenmeli"], false);
  EXPECT_FALSE(j.contains("onay")) << "steering stays out of the answer";
  EXPECT_EQ(sim->get("/yerel-https/durum").durum, 403) << "the status needs the pair token";

  // An explicit null is a value of its own: it replaces the false and the number, and the status
  // hands it back as null.
  ASSERT_EQ(sim->post("/_sim/yerel-https", json{{"guvenli", nullptr}, {"kalan_gun", nullptr}}).durum, 200);
  EXPECT_TRUE(durum().j()["guvenli"].is_null());
  EXPECT_TRUE(durum().j()["kalan_gun"].is_null());

  ASSERT_EQ(sim->post("/_sim/yerel-https", json(false)).durum, 200);
  EXPECT_FALSE(sim->saglik().contains("yerel_https"));
  EXPECT_EQ(durum().durum, 404);
}

TEST_F(YerelHttps, OnayinDortSonucu) {
  struct Durum {
    const char* onay;
    int durum;
    json guvenli;  // in the answer and in the status afterwards
  };
  const Durum durumlar[] = {
      {"guvensiz", 200, false},
      {"olculemez", 200, nullptr},
      {"iptal", 409, false},
      {"guvenli", 200, true},
  };
  for (const auto& d : durumlar) {
    // Puts guvenli back to false before each round. Without it the null left by "olculemez" would
    // still stand when "iptal" expects false.
    ASSERT_EQ(sim->post("/_sim/yerel-https", json{{"guvenli", false}, {"onay", d.onay}}).durum, 200);
    const Yanit y = onay();
    EXPECT_EQ(y.durum, d.durum) << d.onay << ": " << y.govde;
    if (d.durum == 200) {
      EXPECT_EQ(y.j()["guvenli"], d.guvenli) << d.onay;
    } else {
      EXPECT_FALSE(y.j()["detail"].get<std::string>().empty()) << d.onay;
    }
    EXPECT_EQ(durum().j()["guvenli"], d.guvenli) << d.onay;
  }
  // The loop only asks for some text in detail; here iptal_nedeni must come back word for word.
  ASSERT_EQ(sim->post("/_sim/yerel-https", json{{"onay", "iptal"}, {"iptal_nedeni", "Kullanıcı vazgeçti."}}).durum,
            200);
  EXPECT_EQ(onay().j()["detail"], "Kullanıcı vazgeçti.");
}

TEST_F(YerelHttps, OnayYalnizUygulamaPenceresindenVeIstekle) {
  ASSERT_EQ(sim->post("/_sim/yerel-https", json(true)).durum, 200);
  struct Durum {
    const char* ad;
    json govde;
    const char* koken;
    int durum;
  };
  // Each row spoils one condition: a foreign origin gives 403, a missing or non-boolean flag 400.
  // The string "true" does not count as true.
  const Durum durumlar[] = {
      {"web paneli", {{"kullanici_istegi", true}}, "https://127.0.0.1:8791", 403},
      {"yerel sayfa", {{"kullanici_istegi", true}}, "http://127.0.0.1:5173", 403},
      {"istek bayrağı yok", json::object(), kUygulama, 400},
      {"istek bayrağı metin", {{"kullanici_istegi", "true"}}, kUygulama, 400},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(onay(d.govde, d.koken).durum, d.durum) << d.ad;
    EXPECT_EQ(durum().j()["guvenli"], false) << d.ad;
  }
  // Posts directly because onay() always adds the pair token.
  EXPECT_EQ(sim->post("/yerel-https/guven", json{{"kullanici_istegi", true}}, {{"Origin", kUygulama}}).durum, 403)
      << "pair token";
  ASSERT_EQ(sim->post("/_sim/yerel-https", json{{"platform_destekli", false}}).durum, 200);
  EXPECT_EQ(onay().durum, 409);
}

TEST_F(YerelHttps, GecersizSenaryoHicbirSeyDegistirmez) {
  // In turn: a body of the wrong type, an unknown outcome name, text for guvenli, a fraction for
  // kalan_gun and an unknown key.
  const json kotu[] = {json("acik"), json{{"onay", "belki"}}, json{{"guvenli", "evet"}},
                       json{{"kalan_gun", 1.5}}, json{{"bilinmeyen", 1}}};
  for (const auto& k : kotu) {
    EXPECT_EQ(sim->post("/_sim/yerel-https", k).durum, 400) << k.dump();
  }
  // The feature starts switched off, so a refused body that still took effect would show up here.
  EXPECT_FALSE(sim->saglik().contains("yerel_https"));
}

}  // namespace
