// The health answer: its fields, the core's environment, and scripted changes to body and status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// What the shell and the pages read from the health answer, with the types they accept (anything else reads
// as a broken core or as no such field), and the `sim` section other tests find the process by. The values
// themselves are the stand-in's to choose and the scenarios' to set.
TEST(Saglik, KabukVeSayfalarinOkuduguAlanlar) {
  auto sim = SimSureci::baslat(
      {.argumanlar = {},
       .ortam = {{"MRV_PROFIL", "ayse"}, {"MRV_AGENT_DATA", "/tmp/mrv-veri/ayse"}, {"MRV_VARLIK_DIR", ""}}});
  ASSERT_NE(sim, nullptr);
  const Yanit y = sim->get("/health");
  ASSERT_EQ(y.durum, 200);
  EXPECT_EQ(y.baslik("Content-Type"), "application/json");
  const json s = y.j();
  ASSERT_TRUE(s.is_object()) << y.govde;
  // The vault page picks its screen from these two; without both booleans it reports a broken core.
  EXPECT_TRUE(s["configured"].is_boolean());
  EXPECT_TRUE(s["unlocked"].is_boolean());
  EXPECT_TRUE(s["web_mode"].is_string());
  EXPECT_TRUE(s["pencere_one"].is_boolean());
  // The shell sends it back as X-MRV-Pair; an empty one reads as none.
  ASSERT_TRUE(s["pair_token"].is_string());
  EXPECT_FALSE(s["pair_token"].get<std::string>().empty());
  // The shell compares it with its own and reinstalls on a mismatch: the build's version, so that no test and
  // no demo beside the shell sees a mixed installation.
  EXPECT_EQ(s["version"], CORE_SIM_SURUM);
  ASSERT_TRUE(s["uyap"].is_object());
  EXPECT_TRUE(s["uyap"]["open_request"].is_boolean());
  EXPECT_TRUE(s["uyap"]["token"].is_string());
  // No portal in tests, so the shell would open its own default address.
  EXPECT_FALSE(s["uyap"].contains("url"));

  // The environment the shell starts the core with comes back as it was given.
  EXPECT_EQ(s["profil"], "ayse");
  EXPECT_EQ(s["sim"]["port"], sim->port());
  EXPECT_EQ(s["sim"]["pid"], sim->pid());
  EXPECT_EQ(s["sim"]["MRV_AGENT_DATA"], "/tmp/mrv-veri/ayse");
  // Set but empty is not the same as unset: the shell passes "" when it has no resource folder.
  EXPECT_EQ(s["sim"]["MRV_VARLIK_DIR"], "");

  // The shell's tests wait for the listening line before they talk to the core.
  const std::string hata = sim->stderr_metni();
  EXPECT_NE(hata.find("dinliyor http://127.0.0.1:" + std::to_string(sim->port())), std::string::npos) << hata;
  EXPECT_NE(hata.find("MRV_PROFIL=\"ayse\""), std::string::npos) << hata;
  EXPECT_NE(hata.find("MRV_VARLIK_DIR=\"\""), std::string::npos) << hata;
}

// A change, made by a scenario or through the core's own endpoints the way the shell makes it, shows in the
// very next health answer: the shell's watchers and the pages act on the answer that follows their call.
TEST(Saglik, DegisiklikSonrakiYanittaGorunur) {
  auto sim = SimSureci::baslat({});
  ASSERT_NE(sim, nullptr);
  const std::string pair = sim->saglik()["pair_token"].get<std::string>();
  const httplib::Headers eslesme = {{"X-MRV-Pair", pair}};
  struct Adim {
    const char* ad;
    const char* yol;
    json govde;
    httplib::Headers basliklar;
    const char* alan;  // a JSON pointer into the health answer
    json beklenen;
  };
  const Adim adimlar[] = {
      {"senaryo: açık kasa", "/_sim/senaryo", {{"saglik", {{"unlocked", true}}}}, {}, "/unlocked", true},
      {"kilitleme", "/lock", json::object(), eslesme, "/unlocked", false},
      {"senaryo: bulut kipi", "/_sim/senaryo", {{"saglik", {{"web_mode", "bulut_sifreli"}}}}, {}, "/web_mode",
       "bulut_sifreli"},
      {"denetim: öne getir", "/_sim/saglik", {{"pencere_one", true}}, {}, "/pencere_one", true},
      {"öne getirme bitti", "/pencere/one-getir/temizle", json::object(), eslesme, "/pencere_one", false},
      {"senaryo: UYAP penceresi", "/_sim/senaryo", {{"uyap_ac", {{"token", "pencere-1"}}}}, {},
       "/uyap/open_request", true},
      {"UYAP isteği kapandı", "/uyap/kapat", json::object(), eslesme, "/uyap/open_request", false},
  };
  for (const auto& a : adimlar) {
    ASSERT_EQ(sim->post(a.yol, a.govde, a.basliklar).durum, 200) << a.ad;
    const json s = sim->saglik();
    EXPECT_EQ(s.value(json::json_pointer(a.alan), json()), a.beklenen) << a.ad << ": " << s.dump();
  }
  // None of these changes the pairing the shell holds.
  EXPECT_EQ(sim->saglik()["pair_token"], pair);
}

TEST(Saglik, ProfilYoksaVarsayilan) {
  auto sim = SimSureci::baslat({});
  ASSERT_NE(sim, nullptr);
  const json s = sim->saglik();
  EXPECT_EQ(s["profil"], "varsayilan");
  EXPECT_TRUE(s["sim"]["MRV_VARLIK_DIR"].is_null());
}

TEST(Saglik, EslesmeBelirteciHerBaslangictaYeni) {
  auto a = SimSureci::baslat({});
  auto b = SimSureci::baslat({});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->saglik()["pair_token"], b->saglik()["pair_token"]);
}

TEST(Saglik, YanitDenetimle) {
  auto sim = SimSureci::baslat({});
  ASSERT_NE(sim, nullptr);
  struct Adim {
    const char* ad;
    const char* yol;
    json govde;
    int beklenen_durum;
    bool json_govde;  // whether the health body parses as JSON afterwards
  };
  const Adim adimlar[] = {
      {"alan birleştirme", "/_sim/saglik", {{"unlocked", true}, {"web_mode", "bulut_sifreli"}}, 200, true},
      {"500 ve JSON", "/_sim/saglik/yanit", {{"durum", 500}}, 500, true},
      {"HTML sayfası",
       "/_sim/saglik/yanit",
       {{"durum", 502}, {"govde", "<html><body>Hata</body></html>"}},
       502,
       false},
      {"geri al", "/_sim/saglik/yanit", {{"durum", 200}, {"govde", nullptr}}, 200, true},
  };
  for (const auto& a : adimlar) {
    ASSERT_EQ(sim->post(a.yol, a.govde).durum, 200) << a.ad;
    const Yanit y = sim->get("/health");
    EXPECT_EQ(y.durum, a.beklenen_durum) << a.ad;
    EXPECT_EQ(!y.j().is_discarded(), a.json_govde) << a.ad;
    if (!a.json_govde) {
      EXPECT_EQ(y.baslik("Content-Type"), "text/html; charset=utf-8");
    }
  }
  const json s = sim->saglik();
  EXPECT_EQ(s["unlocked"], true);
  EXPECT_EQ(s["web_mode"], "bulut_sifreli");
  EXPECT_EQ(s["configured"], true);

  // null deletes a key: a health answer without the UYAP section.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"uyap", nullptr}, {"pair_token", nullptr}}).durum, 200);
  EXPECT_FALSE(sim->saglik().contains("uyap"));
  EXPECT_FALSE(sim->saglik().contains("pair_token"));
}

TEST(Saglik, GecersizDenetimGovdesiReddedilir) {
  auto sim = SimSureci::baslat({});
  ASSERT_NE(sim, nullptr);
  const std::pair<const char*, std::string> durumlar[] = {
      {"/_sim/saglik", "[1,2]"},
      {"/_sim/saglik", "{bozuk"},
      {"/_sim/saglik/yanit", R"({"durum": 42})"},
      {"/_sim/senaryo", R"({"bilinmeyen": 1})"},
      {"/_sim/cik", R"({"sinyal": "YOK"})"},
      {"/_sim/yanit", R"({"yol": "/_sim/durum"})"},
  };
  for (const auto& [yol, govde] : durumlar) {
    const Yanit y = sim->post(yol, govde);
    EXPECT_EQ(y.durum, 400) << yol << " " << govde;
    EXPECT_TRUE(y.j()["detail"].is_string()) << yol;
  }
  // A refused scenario changes nothing, not even its valid keys.
  ASSERT_EQ(sim->post("/_sim/senaryo", json{{"saglik", {{"unlocked", true}}}, {"askida", "evet"}}).durum,
            400);
  EXPECT_EQ(sim->saglik()["unlocked"], false);
  EXPECT_FALSE(sim->bitti());
}

class SenaryoDosyasi : public ::testing::Test {
 protected:
  std::string yaz(const std::string& icerik) {
    char sablon[] = "/tmp/core-sim-senaryo-XXXXXX";
    const int fd = ::mkstemp(sablon);
    ::close(fd);
    yol = sablon;
    std::ofstream(yol) << icerik;
    dosyalar.push_back(yol);
    return yol;
  }
  void TearDown() override {
    for (const auto& d : dosyalar) (void)std::remove(d.c_str());
  }
  std::string yol;
  std::vector<std::string> dosyalar;
};

TEST_F(SenaryoDosyasi, BaslangictaUygulanir) {
  const json senaryo = {
      {"saglik", {{"configured", false}, {"version", "9.9.9"}}},
      {"uyap_ac", {{"url", "https://portal.example/"}, {"token", "pencere-1"}}},
      {"uyap_komutlar", {{{"sync", {"dosyalar"}}}}},
      {"yanitlar",
       {{{"yontem", "GET"}, {"yol", "/kasa/profiller"}, {"durum", 500}, {"govde", {{"detail", "x"}}}}}},
  };
  // The environment carries the file for cores the shell launches without arguments.
  auto sim = SimSureci::baslat({.argumanlar = {}, .ortam = {{"MRV_SIM_SENARYO", yaz(senaryo.dump())}}});
  ASSERT_NE(sim, nullptr);
  const json s = sim->saglik();
  EXPECT_EQ(s["configured"], false);
  EXPECT_EQ(s["version"], "9.9.9");
  EXPECT_EQ(s["uyap"]["open_request"], true);
  EXPECT_EQ(s["uyap"]["url"], "https://portal.example/");
  EXPECT_EQ(sim->get("/uyap/komut", {{"X-MRV-Uyap", "pencere-1"}}).j()["sync"][0], "dosyalar");
  EXPECT_EQ(sim->get("/kasa/profiller").durum, 500);
}

TEST_F(SenaryoDosyasi, BozukDosyaIleBaslamaz) {
  for (const char* icerik : {"{bozuk", R"({"askida": 1})", R"({"yok_boyle": true})"}) {
    auto sim =
        SimSureci::baslat({.argumanlar = {"--senaryo", yaz(icerik)}, .ortam = {}, .portu_bekle = false});
    ASSERT_NE(sim, nullptr);
    const std::optional<int> st = sim->bitisi_bekle();
    ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
    ASSERT_TRUE(WIFEXITED(*st)) << icerik;
    EXPECT_EQ(WEXITSTATUS(*st), 2) << icerik;
    EXPECT_NE(sim->stderr_metni().find(yol), std::string::npos) << sim->stderr_metni();
  }
}

}  // namespace
