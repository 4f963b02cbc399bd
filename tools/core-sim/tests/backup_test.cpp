// Full backup, restore upload and deletion: the headers and bodies the core checks, and the vault state
// each success leaves behind.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// The space after \x01 ends the hex escape, which would otherwise take in any hex digits that
// follow. The text holds no NUL byte, so its std::string keeps the full length that the size check
// relies on.
constexpr const char* kDosya = "MRVKASA\x01 sahte yedek içeriği";

// Each test gets a simulator process of its own, so it may change the vault without restoring it
// afterwards.
class Yedek : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }

  // Posts a raw body with the pair token added, so that the tests reach the checks behind the
  // token. h is taken by value because the token is added to it.
  Yanit yukle(const std::string& hedef, const std::string& govde, httplib::Headers h,
              const std::string& tur = "application/octet-stream") const {
    h.emplace("X-MRV-Pair", pair);
    httplib::Client c("127.0.0.1", sim->port());
    auto r = c.Post(hedef, h, govde, tur);
    Yanit y;
    if (r) {
      y.durum = r->status;
      y.govde = r->body;
    }
    return y;
  }

  // Opens the vault through the control path. A failing ASSERT here ends only this helper, not the
  // calling test.
  void ac() { ASSERT_EQ(sim->post("/_sim/saglik", json{{"configured", true}, {"unlocked", true}}).durum, 200); }

  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(Yedek, DisaAktarmaKartBagininUcHali) {
  ac();
  // Exactly one of the three flags is true in each row: a usable PIN binds the backup to the card,
  // an empty one reports that the card is needed, and a malformed one gives a reason text. Blanks
  // around a PIN are accepted.
  struct Durum {
    const char* pin;
    bool bagli, gerekli, neden;
  };
  const Durum durumlar[] = {
      {"123456", true, false, false},
      {" 1234 ", true, false, false},
      {"", false, true, false},
      {"12ab", false, false, true},
  };
  for (const auto& d : durumlar) {
    const Yanit y = sim->post("/kasa/tam-yedek", json{{"pin", d.pin}}, {{"X-MRV-Pair", pair}});
    // A missing or malformed PIN does not stop the export; the rows differ only in the binding
    // fields.
    ASSERT_EQ(y.durum, 200) << d.pin;
    const json j = y.j();
    EXPECT_NE(j["yol"].get<std::string>().find("/Desktop/Lunvar-kasa-"), std::string::npos) << j["yol"];
    EXPECT_TRUE(j["yol"].get<std::string>().ends_with(".mrvkasa"));
    EXPECT_GT(j["boyut"].get<long long>(), 1048576);
    EXPECT_TRUE(j["belge"].is_number_integer());
    EXPECT_EQ(j["eimza_bagli"], d.bagli) << d.pin;
    EXPECT_EQ(j["eimza_gerekli"], d.gerekli) << d.pin;
    EXPECT_EQ(j["eimza_neden"].is_string(), d.neden) << d.pin;
  }
}

// Relies on a fresh simulator starting locked, hence no call to ac().
TEST_F(Yedek, KilitliKasaDisaAktarilmaz) {
  const Yanit y = sim->post("/kasa/tam-yedek", json{{"pin", "123456"}}, {{"X-MRV-Pair", pair}});
  EXPECT_EQ(y.durum, 409);
  EXPECT_TRUE(y.j()["detail"].is_string());
  // The same request without the token gets 403 instead of 409, so the token is checked before the
  // lock.
  EXPECT_EQ(sim->post("/kasa/tam-yedek", json{{"pin", "123456"}}).durum, 403) << "pair token";
}

TEST_F(Yedek, GeriYuklemeBasliklariDenetlenir) {
  // The vault here is not set up, so no consent to replace it is needed.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"configured", false}}).durum, 200);
  // One refusal per row; a null kod means that no detail code is checked.
  struct Durum {
    const char* ad;
    httplib::Headers basliklar;
    std::string govde;
    std::string tur;
    int durum;
    const char* kod;
  };
  const std::string govde = kDosya;
  // Several faults share a code: letters, nine digits and a missing header all give PIN_BICIMI,
  // while text that is not Base64, Base64 that is not UTF-8 and an empty password all give
  // SIFRE_BICIMI. The last row has a valid PIN, so only the empty body can be the reason.
  const Durum durumlar[] = {
      {"JSON türü", {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "123456"}}, govde, "application/json", 415, nullptr},
      {"yöntemsiz", {{"X-MRV-Pin", "123456"}}, govde, "application/octet-stream", 400, nullptr},
      {"bilinmeyen yöntem", {{"X-MRV-Yontem", "kurtarma"}}, govde, "application/octet-stream", 400, nullptr},
      {"harfli PIN", {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "12a4"}}, govde, "application/octet-stream", 400,
       "PIN_BICIMI"},
      {"9 haneli PIN", {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "123456789"}}, govde, "application/octet-stream",
       400, "PIN_BICIMI"},
      {"PIN'siz", {{"X-MRV-Yontem", "pin"}}, govde, "application/octet-stream", 400, "PIN_BICIMI"},
      {"Base64 değil", {{"X-MRV-Yontem", "sifre"}, {"X-MRV-Sifre-B64", "şifre"}}, govde,
       "application/octet-stream", 400, "SIFRE_BICIMI"},
      {"UTF-8 değil", {{"X-MRV-Yontem", "sifre"}, {"X-MRV-Sifre-B64", "/w=="}}, govde, "application/octet-stream",
       400, "SIFRE_BICIMI"},
      {"boş şifre", {{"X-MRV-Yontem", "sifre"}, {"X-MRV-Sifre-B64", ""}}, govde, "application/octet-stream", 400,
       "SIFRE_BICIMI"},
      {"boş dosya", {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "123456"}}, "", "application/octet-stream", 400,
       "BOS_DOSYA"},
  };
  for (const auto& d : durumlar) {
    const Yanit y = yukle("/kasa/tam-geri-yukle", d.govde, d.basliklar, d.tur);
    EXPECT_EQ(y.durum, d.durum) << d.ad << ": " << y.govde;
    if (d.kod != nullptr) { EXPECT_EQ(y.j()["detail"]["kod"], d.kod) << d.ad; }
    // Checked after each row, since a restore that slipped through would leave a vault set up and
    // change what the later rows test.
    EXPECT_EQ(sim->saglik()["configured"], false) << d.ad << ": nothing restored";
  }
}

TEST_F(Yedek, TurkceSifreBase64IleGelir) {
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"configured", false}}).durum, 200);
  // "Şişli-ğı İ" as the Base64 of its UTF-8 bytes.
  const Yanit y = yukle("/kasa/tam-geri-yukle", kDosya,
                        {{"X-MRV-Yontem", "sifre"}, {"X-MRV-Sifre-B64", "xZ5pxZ9saS3En8SxIMSw"}});
  ASSERT_EQ(y.durum, 200) << y.govde;
  const json j = y.j();
  EXPECT_FALSE(j["mesaj"].get<std::string>().empty());
  EXPECT_TRUE(j["belge"].is_number_integer());
  EXPECT_EQ(j["surum"], sim->saglik()["version"]);
  const json s = sim->saglik();
  // A restore leaves the vault set up but locked, so it still has to be opened.
  EXPECT_EQ(s["configured"], true);
  EXPECT_EQ(s["unlocked"], false);
  // The simulator's own record shows how it read the upload, which the answer does not tell.
  const json son = sim->get("/_sim/durum").j()["ek"]["yedek"]["son_geri_yukleme"];
  EXPECT_EQ(son["yontem"], "sifre");
  EXPECT_EQ(son["boyut"], std::string(kDosya).size());
}

// Relies on a fresh simulator having a vault already set up. Both uploads send the same headers
// and body, so the yeniden=1 query alone turns 409 into 200.
TEST_F(Yedek, KurulukasaninYerineGecmekOnayIster) {
  const httplib::Headers h = {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "123456"}};
  const Yanit once = yukle("/kasa/tam-geri-yukle", kDosya, h);
  EXPECT_EQ(once.durum, 409);
  EXPECT_EQ(once.j()["detail"]["kod"], "KASA_VAR");
  const Yanit sonra = yukle("/kasa/tam-geri-yukle?yeniden=1", kDosya, h);
  EXPECT_EQ(sonra.durum, 200) << sonra.govde;
  EXPECT_EQ(sim->get("/_sim/durum").j()["ek"]["yedek"]["son_geri_yukleme"]["yeniden"], true);
}

TEST_F(Yedek, BuyukYuklemeKabulEdilirKayitKisaTutulur) {
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"configured", false}}).durum, 200);
  const std::string buyuk(3 * 1024 * 1024, '\x5a');
  const Yanit y = yukle("/kasa/tam-geri-yukle", buyuk, {{"X-MRV-Yontem", "pin"}, {"X-MRV-Pin", "1234"}});
  ASSERT_EQ(y.durum, 200) << y.govde;
  const json k = sim->kayitlar("/kasa/tam-geri-yukle");
  ASSERT_EQ(k.size(), 1u);
  // The log keeps the true size, 3 * 1024 * 1024 = 3145728, beside a shortened body.
  EXPECT_EQ(k[0]["govde_boyut"], buyuk.size());
  EXPECT_LT(k[0]["govde"].get<std::string>().size(), buyuk.size());
  // Header names are logged in lower case, whatever case the client sent.
  EXPECT_EQ(k[0]["basliklar"]["x-mrv-pin"], "1234");
}

TEST_F(Yedek, SilmeYalnizKartPiniVeOnayMetniyle) {
  ac();
  struct Durum {
    const char* ad;
    json govde;
    int durum;
  };
  const Durum durumlar[] = {
      {"şifreyle kanıt", {{"onay_metni", "SİL"}, {"yedek_karari", "alindi"}, {"pin", "1234"}, {"password", "x"}}, 403},
      {"PIN'siz", {{"onay_metni", "SİL"}, {"yedek_karari", "alindi"}, {"pin", ""}}, 403},
      {"küçük harf", {{"onay_metni", "sil"}, {"yedek_karari", "alindi"}, {"pin", "1234"}}, 400},
      {"SİLME", {{"onay_metni", "SİLME"}, {"yedek_karari", "alindi"}, {"pin", "1234"}}, 400},
      {"kararsız", {{"onay_metni", "SİL"}, {"pin", "1234"}}, 400},
      {"PIN karta ulaşmadı", {{"onay_metni", "SIL"}, {"yedek_karari", "yedeksiz"}, {"pin", "12ab"}}, 403},
  };
  for (const auto& d : durumlar) {
    const Yanit y = sim->post("/kasa/sil", d.govde, {{"X-MRV-Pair", pair}});
    EXPECT_EQ(y.durum, d.durum) << d.ad << ": " << y.govde;
    EXPECT_TRUE(y.j()["detail"].is_string()) << d.ad;
    EXPECT_EQ(sim->saglik()["configured"], true) << d.ad << ": nothing deleted";
  }
  // Blanks around the text are allowed, and choosing to go without a backup counts as a decision.
  const json tamam = {{"onay_metni", " SİL "}, {"yedek_karari", "yedeksiz"}, {"pin", "123456"}};
  // Sent while there is still a vault to lose, so the 403 can only come from the missing token.
  EXPECT_EQ(sim->post("/kasa/sil", tamam).durum, 403) << "pair token";
  ASSERT_EQ(sim->post("/kasa/sil", tamam, {{"X-MRV-Pair", pair}}).durum, 200);
  const json s = sim->saglik();
  EXPECT_EQ(s["configured"], false);
  // ac() had opened the vault, so this shows that deletion also ends the unlocked state.
  EXPECT_EQ(s["unlocked"], false);
  EXPECT_EQ(sim->post("/kasa/sil", tamam, {{"X-MRV-Pair", pair}}).durum, 409) << "nothing left to delete";
}

}  // namespace
