// Demo answers for the local vault page: sensible defaults, state that follows unlock and lock, and the
// pair token on every changing call.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// Each test gets a simulator started with the profile name deniz in its environment, which the
// card and profile answers must repeat. The member pair holds the token as it was at start; it
// does not follow later changes made through /_sim/saglik.
class Kasa : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({.argumanlar = {}, .ortam = {{"MRV_PROFIL", "deniz"}}});
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }
  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(Kasa, VarsayilanDurumlarKilitEkraninaUygun) {
  const json d = sim->get("/eimza5975/durum").j();
  EXPECT_EQ(d["bagli"], true);
  EXPECT_EQ(d["servis"], true);
  EXPECT_EQ(d["kart"], true);
  // The size check must be fatal, because indexing a const json array past its end is undefined
  // behaviour.
  ASSERT_EQ(d["kartlar"].size(), 1u);
  // The inserted card is this vault's own: the same certificate as the one Adalet E-imza would use.
  EXPECT_EQ(d["kartlar"][0]["sertifika_id"], d["sertifika_id"]);

  const json kk = sim->get("/kasa/kart-kasasi").j();
  EXPECT_EQ(kk["profil"], "deniz");
  EXPECT_EQ(kk["aktif_mi"], true);
  EXPECT_FALSE(kk.contains("sebep"));

  EXPECT_TRUE(sim->get("/eimza5975/adalet-durum").j()["adalet_acik"].is_boolean());
  EXPECT_TRUE(sim->get("/eimza5975/siki-durum").j()["siki"].is_boolean());
}

TEST_F(Kasa, AcmaKilitlemeSirasi) {
  const httplib::Headers h = {{"X-MRV-Pair", pair}};
  // One request with its expected status, and whether the vault must be open afterwards.
  struct Adim {
    const char* yol;
    json govde;
    httplib::Headers basliklar;
    int durum;
    bool acik;
  };
  // The steps share one simulator, so their order matters. A refused step must leave the state as
  // it was: the first lock has no token, gets 403 and the vault stays open, then the same call
  // with the token closes it. Both the pin and the password route lead to the same open state.
  const Adim adimlar[] = {
      {"/eimza5975/unlock", {{"pin", "123456"}}, {}, 403, false},
      {"/eimza5975/unlock", {{"pin", ""}}, h, 400, false},
      {"/eimza5975/unlock", {{"pin", "123456"}}, h, 200, true},
      {"/lock", json::object(), {}, 403, true},
      {"/lock", json::object(), h, 200, false},
      {"/unlock", {{"password", ""}}, h, 400, false},
      {"/unlock", {{"password", "kasa-sifresi"}}, h, 200, true},
      {"/lock", json::object(), h, 200, false},
  };
  for (const auto& a : adimlar) {
    const Yanit y = sim->post(a.yol, a.govde, a.basliklar);
    EXPECT_EQ(y.durum, a.durum) << a.yol << " " << a.govde.dump();
    if (y.durum != 200) { EXPECT_TRUE(y.j()["detail"].is_string()) << a.yol; }
    EXPECT_EQ(sim->saglik()["unlocked"], a.acik) << a.yol << " " << a.govde.dump();
    // The profile list must agree with the health answer after every step, refused ones included.
    const json liste = sim->get("/kasa/profiller").j()["profiller"];
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0]["profil"], "deniz");
    EXPECT_EQ(liste[0]["acik"], a.acik);
  }
}

TEST_F(Kasa, KurulumKurulmamisKasayiAcar) {
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"configured", false}}).durum, 200);
  const httplib::Headers h = {{"X-MRV-Pair", pair}};
  // The pin is not empty, so the 409 comes from the vault not being set up. Setting it up with the
  // same pin below both configures and unlocks it, with no separate unlock call.
  EXPECT_EQ(sim->post("/eimza5975/unlock", json{{"pin", "1"}}, h).durum, 409);
  EXPECT_EQ(sim->get("/kasa/profiller").j()["profiller"][0]["kurulu"], false);
  EXPECT_EQ(sim->post("/eimza5975/kasa-kur", json{{"pin", ""}}, h).durum, 400);
  EXPECT_EQ(sim->post("/eimza5975/kasa-kur", json{{"pin", "1"}}, h).durum, 200);
  const json s = sim->saglik();
  EXPECT_EQ(s["configured"], true);
  EXPECT_EQ(s["unlocked"], true);
}

TEST_F(Kasa, EslesmeBelirteciDegisinceEskisiGecmez) {
  // Replaces the token in the running simulator, so pair is now the outdated one.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"pair_token", "yeni-belirtec"}}).durum, 200);
  EXPECT_EQ(sim->post("/lock", json::object(), {{"X-MRV-Pair", pair}}).durum, 403);
  EXPECT_EQ(sim->post("/lock", json::object(), {{"X-MRV-Pair", "yeni-belirtec"}}).durum, 200);
  // A health answer without a pair token pairs nobody.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"pair_token", nullptr}}).durum, 200);
  // With a null token even an empty header must not count as a match.
  EXPECT_EQ(sim->post("/lock", json::object(), {{"X-MRV-Pair", ""}}).durum, 403);
  // Tests that need it can switch the check off.
  ASSERT_EQ(sim->post("/_sim/senaryo", json{{"kontrol", {{"pair", false}}}}).durum, 200);
  // No header is sent and the token is still null, so only the switched-off check lets this call
  // through.
  EXPECT_EQ(sim->post("/lock", json::object()).durum, 200);
}

}  // namespace
