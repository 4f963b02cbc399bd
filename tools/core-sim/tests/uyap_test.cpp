// The UYAP side: window request, window token on script calls, pair token on the shell's notices,
// the command queue, work mode and profile, and the rows the reader sends.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// SetUp calls baslat afresh for each test, so a test starts with its own simulator and its own
// pair token. The tests drive and inspect state through the /_sim routes and saglik(), and call
// the /uyap and /pencere routes with one of two headers: X-MRV-Uyap carries the token from ac(),
// X-MRV-Pair carries pair.
class Uyap : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use sim
    // without checking it again.
    ASSERT_NE(sim, nullptr);
    pair = sim->saglik()["pair_token"].get<std::string>();
  }
  // Requests a window and returns the token from the health section of the same answer. Another
  // call replaces the token, so use only the latest result. The status check is an EXPECT because
  // ASSERT macros need a function that returns void.
  std::string ac() {
    const Yanit y = sim->post("/_sim/uyap/ac", std::string(""));
    EXPECT_EQ(y.durum, 200);
    return y.j()["saglik"]["uyap"]["token"].get<std::string>();
  }
  std::unique_ptr<SimSureci> sim;
  std::string pair;
};

TEST_F(Uyap, AcmaIstegiTazeBelirtecVerir) {
  const std::string t1 = ac();
  const json s = sim->saglik();
  EXPECT_EQ(s["uyap"]["open_request"], true);
  EXPECT_EQ(t1.size(), 32u);
  EXPECT_NE(t1, pair);
  EXPECT_NE(ac(), t1);

  // The caller may choose the address and token itself. This token holds a quote and a backslash,
  // so it comes back unchanged only if the JSON escaping is right in both directions.
  ASSERT_EQ(sim->post("/_sim/uyap/ac", json{{"url", "http://127.0.0.1:9/p"}, {"token", "a\"b\\c"}}).durum,
            200);
  EXPECT_EQ(sim->saglik()["uyap"]["url"], "http://127.0.0.1:9/p");
  EXPECT_EQ(sim->saglik()["uyap"]["token"], "a\"b\\c");

  // The shell closes its window only once the token is gone.
  ASSERT_EQ(sim->post("/_sim/uyap/kapat", std::string("")).durum, 200);
  EXPECT_EQ(sim->saglik()["uyap"]["open_request"], false);
  EXPECT_EQ(sim->saglik()["uyap"]["token"], "");
}

TEST_F(Uyap, PencereBelirteciDenetimi) {
  const std::pair<const char*, const char*> uclar[] = {
      {"GET", "/uyap/komut"}, {"GET", "/uyap/mod"},       {"GET", "/uyap/profil"},
      {"POST", "/uyap/veri"}, {"POST", "/uyap/is-sonuc"}, {"GET", "/uyap/evrak/p1/talimat"},
  };
  // One body serves both POST routes: /uyap/veri needs kind and items, /uyap/is-sonuc needs tur.
  // With the right token neither can answer 400, so the status reflects the token check alone.
  auto dene = [&](const char* yontem, const char* yol, const httplib::Headers& h) {
    return std::string(yontem) == "GET"
               ? sim->get(yol, h).durum
               : sim->post(yol, json{{"kind", "dosyalar"}, {"items", json::array()}, {"tur", "senkron"}}, h)
                     .durum;
  };
  // No window yet: an empty token matches nothing, not even an empty header.
  for (const auto& [yontem, yol] : uclar) {
    EXPECT_EQ(dene(yontem, yol, {}), 403) << yol;
    EXPECT_EQ(dene(yontem, yol, {{"X-MRV-Uyap", ""}}), 403) << yol;
  }
  // Opening twice makes eski a token that was once valid and has since been replaced.
  const std::string eski = ac();
  const std::string t = ac();
  for (const auto& [yontem, yol] : uclar) {
    EXPECT_EQ(dene(yontem, yol, {{"X-MRV-Uyap", eski}}), 403) << yol;
    // A correct token with one extra character must fail, which rules out a prefix comparison.
    EXPECT_EQ(dene(yontem, yol, {{"X-MRV-Uyap", t + "x"}}), 403) << yol;
    EXPECT_EQ(dene(yontem, yol, {{"X-MRV-Pair", pair}}), 403) << yol;
    const int durum = dene(yontem, yol, {{"X-MRV-Uyap", t}});
    // No filing package exists by default: the token passes and the path is simply unknown.
    EXPECT_EQ(durum, std::string(yol).find("evrak") != std::string::npos ? 404 : 200) << yol;
  }
}

TEST_F(Uyap, KomutKuyruguHerKomutuBirKezVerir) {
  const std::string t = ac();
  ASSERT_EQ(sim->post("/_sim/uyap/komut", json{{"sync", {"dosyalar", "durusmalar"}}}).durum, 200);
  // An object body queues one command and an array queues each of its elements, so the two posts
  // give 1 + 2 = 3 entries.
  ASSERT_EQ(sim->post("/_sim/uyap/komut", json::array({{{"derin", true}}, {{"dur", true}}})).durum, 200);
  EXPECT_EQ(sim->get("/_sim/durum").j()["uyap_komutlar"].size(), 3u);

  // A poll refused for its token consumes nothing.
  EXPECT_EQ(sim->get("/uyap/komut", {{"X-MRV-Uyap", "yanlis"}}).durum, 403);

  const httplib::Headers h = {{"X-MRV-Uyap", t}};
  // Commands come out in the order they were queued. An empty queue still answers 200 with an
  // empty object, and the last two polls check that this repeats.
  const json beklenen[] = {{{"sync", {"dosyalar", "durusmalar"}}},
                           {{"derin", true}},
                           {{"dur", true}},
                           json::object(),
                           json::object()};
  for (const auto& b : beklenen) {
    const Yanit y = sim->get("/uyap/komut", h);
    ASSERT_EQ(y.durum, 200);
    EXPECT_EQ(y.j(), b);
  }
  EXPECT_TRUE(sim->get("/_sim/durum").j()["uyap_komutlar"].empty());
  // A bare string is valid JSON but neither an object nor an array, so it is refused.
  EXPECT_EQ(sim->post("/_sim/uyap/komut", std::string("\"sync\"")).durum, 400);
}

TEST_F(Uyap, KabugunBildirimleriEslesmeBelirteciIster) {
  ac();
  // Sets the flag that the temizle notice clears; otherwise its effect could not be seen below.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"pencere_one", true}}).durum, 200);
  struct Durum {
    const char* yol;
    json govde;
  };
  const Durum durumlar[] = {{"/uyap/kapat", json::object()},
                            {"/uyap/pencere", json{{"open", false}}},
                            {"/pencere/one-getir/temizle", json::object()}};
  for (const auto& d : durumlar) {
    EXPECT_EQ(sim->post(d.yol, d.govde).durum, 403) << d.yol;
    EXPECT_EQ(sim->post(d.yol, d.govde, {{"X-MRV-Pair", pair + "0"}}).durum, 403) << d.yol;
  }
  // After six refused notices nothing may have changed: the request and the flag still stand, and
  // pencere_acik is null because no window report was accepted.
  json s = sim->saglik();
  EXPECT_EQ(s["uyap"]["open_request"], true);
  EXPECT_EQ(s["pencere_one"], true);
  EXPECT_TRUE(sim->get("/_sim/durum").j()["pencere_acik"].is_null());

  for (const auto& d : durumlar) {
    EXPECT_EQ(sim->post(d.yol, d.govde, {{"X-MRV-Pair", pair}}).durum, 200) << d.yol;
    const json k = sim->kayitlar(d.yol);
    // The last record for the path belongs to the accepted call just made. Header names are looked
    // up in lower case.
    EXPECT_EQ(k.back()["basliklar"]["x-mrv-pair"], pair) << d.yol;
  }
  s = sim->saglik();
  EXPECT_EQ(s["uyap"]["open_request"], false);
  // Closing the window by hand keeps the token: the core decides when the pairing ends.
  EXPECT_NE(s["uyap"]["token"], "");
  EXPECT_EQ(s["pencere_one"], false);
  EXPECT_EQ(sim->get("/_sim/durum").j()["pencere_acik"], false);
  // The pair token is right here, so the 400 comes from open being a string instead of a boolean.
  EXPECT_EQ(sim->post("/uyap/pencere", json{{"open", "evet"}}, {{"X-MRV-Pair", pair}}).durum, 400);
}

TEST_F(Uyap, VeriVeIsSonucu) {
  const httplib::Headers h = {{"X-MRV-Uyap", ac()}};
  const json satirlar =
      json::array({{{"esasNo", "2024/1"}, {"_sira", 0}}, {{"esasNo", "2024/2"}, {"_sira", 1}}});
  const Yanit y = sim->post(
      "/uyap/veri",
      json{
          {"kind", "dosyalar"}, {"items", satirlar}, {"portalKullanici", ""}, {"sayfalama", {{"toplam", 2}}}},
      h);
  ASSERT_EQ(y.durum, 200);
  EXPECT_EQ(y.j()["read"], 2);
  EXPECT_EQ(y.j()["saved"], 2);
  EXPECT_EQ(y.j()["kabul"], 2);
  // The recorded request must hold the rows exactly as sent, including the _sira field.
  EXPECT_EQ(sim->kayitlar("/uyap/veri")[0]["json"]["items"], satirlar);

  EXPECT_EQ(sim->post("/uyap/veri", json{{"kind", "dosyalar"}}, h).durum, 400);
  EXPECT_EQ(sim->post("/uyap/veri", std::string("{bozuk"), h).durum, 400);
  EXPECT_EQ(sim->post("/uyap/is-sonuc", json{{"tur", "senkron"}, {"sonuc", {{"ok", true}}}}, h).durum, 200);
  EXPECT_EQ(sim->post("/uyap/is-sonuc", json{{"sonuc", {}}}, h).durum, 400);

  const json d = sim->get("/_sim/durum").j();
  // This counts rows, not calls: one accepted post with two rows gives 2, and the refused posts
  // add nothing. The result count below is 1 for the same reason.
  EXPECT_EQ(d["veri"]["dosyalar"], 2);
  EXPECT_EQ(d["is_sonuclari"]["senkron"], 1);
}

TEST_F(Uyap, ModVeProfilAyarlanir) {
  const httplib::Headers h = {{"X-MRV-Uyap", ac()}};
  EXPECT_EQ(sim->get("/uyap/mod", h).j()["mod"], "cekim");
  EXPECT_TRUE(sim->get("/uyap/profil", h).j()["veri_secicileri"].is_object());
  // The mode is posted as a bare JSON string, while the read route wraps it in an object under
  // mod.
  ASSERT_EQ(sim->post("/_sim/uyap/mod", json("gozlemci")).durum, 200);
  ASSERT_EQ(sim->post("/_sim/uyap/profil", json{{"veri_secicileri", {{"dosyalar", "#dosyaListesi"}}}}).durum,
            200);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(sim->get("/uyap/mod", h).j(), (json{{"mod", "gozlemci"}}));
  EXPECT_EQ(sim->get("/uyap/profil", h).j()["veri_secicileri"]["dosyalar"], "#dosyaListesi");
}

}  // namespace
