// The offline update feed: off by default (204), a manifest naming the archive on this process's own port,
// the archive served as it is (or with one byte changed), a limited number of offers, a forced status, and
// steering values that are refused without changing anything.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// Configures the simulator's update feed and reads it back as an updater would: first the manifest
// at this path, then the archive the manifest names. The fixture writes an archive into a
// temporary folder and starts a process; ayarla() posts settings and besleme() reads the feed's
// counters from /_sim/durum. Settings accumulate: a later post changes the keys it names and keeps
// the others, which several tests rely on. An empty body clears the feed.
constexpr const char* kManifest = "/indir/lunvar/latest.json";

class GuncellemeBeslemesi : public ::testing::Test {
 protected:
  void SetUp() override {
    char sablon[] = "/tmp/core-sim-besleme-XXXXXX";
    ASSERT_NE(::mkdtemp(sablon), nullptr);
    dizin = sablon;
    // The file name also becomes the last part of the download path, see arsiv_yolu().
    arsiv = dizin / "lunvar-1.2.176.tar.gz";
    icerik.clear();
    // The bytes run 7, 38, 69 and so on, and repeat after 256 steps. As 31 is odd, every byte
    // value occurs, zero and values above 127 included, so handling the archive as text would
    // show.
    for (int i = 0; i < 300000; ++i) icerik += static_cast<char>((i * 31 + 7) & 0xff);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // process starts.
    std::ofstream(arsiv, std::ios::binary) << icerik;
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
  }
  void TearDown() override {
    // Ends the process before the folder holding its archive is deleted.
    sim.reset();
    std::filesystem::remove_all(dizin);
  }
  Yanit ayarla(const json& govde) const { return sim->post("/_sim/guncelleme", govde); }
  json besleme() const { return sim->get("/_sim/durum").j()["ek"]["guncelleme"]; }
  std::string arsiv_yolu() const { return "/indir/lunvar/" + arsiv.filename().string(); }

  std::filesystem::path dizin, arsiv;
  std::string icerik;
  std::unique_ptr<SimSureci> sim;
};

TEST_F(GuncellemeBeslemesi, KapaliykenGuncellemeYok) {
  EXPECT_EQ(sim->get(kManifest).durum, 204);
  EXPECT_EQ(sim->get(arsiv_yolu()).durum, 404);
}

TEST_F(GuncellemeBeslemesi, ManifestArsiviKendiPortundanGosterir) {
  ASSERT_EQ(ayarla({{"surum", "1.2.176"}, {"arsiv", arsiv.string()}, {"imza", "aW16YQ=="}, {"notlar", "Yeni"}}).durum,
            200);
  const Yanit m = sim->get(kManifest);
  ASSERT_EQ(m.durum, 200);
  const json j = m.j();
  EXPECT_EQ(j["version"], "1.2.176");
  EXPECT_EQ(j["notes"], "Yeni");
  EXPECT_TRUE(std::regex_match(j["pub_date"].get<std::string>(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)")));
  ASSERT_TRUE(j["platforms"].contains("linux-x86_64"));
  const json giris = j["platforms"]["linux-x86_64"];
  EXPECT_EQ(giris["signature"], "aW16YQ==");
  // The port differs from one start to the next, so the manifest has to build the address from the
  // port it is really served on.
  EXPECT_EQ(giris["url"], "http://127.0.0.1:" + std::to_string(sim->port()) + arsiv_yolu());

  const Yanit a = sim->get(arsiv_yolu());
  ASSERT_EQ(a.durum, 200);
  EXPECT_EQ(a.govde, icerik);
  EXPECT_EQ(a.baslik("Content-Length"), std::to_string(icerik.size()));
  EXPECT_EQ(sim->get("/indir/lunvar/baska.tar.gz").durum, 404) << "only the named archive is served";
  // The refused download of the other name is not counted: one archive was served, so the count is
  // 1.
  EXPECT_EQ(besleme()["manifest_sayisi"], 1);
  EXPECT_EQ(besleme()["arsiv_sayisi"], 1);
}

TEST_F(GuncellemeBeslemesi, ImzaDosyasiBase64OlarakGider) {
  // Lengths 3k, 3k+1 and 3k+2 exercise every padding form.
  const std::pair<std::string, std::string> durumlar[] = {{"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"abcde", "YWJjZGU="}};
  // "abcd" is one full group of three, YWJj, plus one byte, which takes two characters and two
  // equals signs: ZA==.
  for (const auto& [metin, beklenen] : durumlar) {
    const auto imza = dizin / "imza.minisig";
    std::ofstream(imza, std::ios::binary) << metin;
    ASSERT_EQ(ayarla({{"surum", "2.0.0"}, {"arsiv", arsiv.string()}, {"imza_dosyasi", imza.string()}}).durum, 200);
    EXPECT_EQ(sim->get(kManifest).j()["platforms"]["linux-x86_64"]["signature"], beklenen) << metin;
  }
  // Only the signature path changes; version and archive remain from the last round. The steering
  // call accepts a missing file, and the failure appears when the manifest is requested.
  ASSERT_EQ(ayarla({{"imza_dosyasi", (dizin / "yok.minisig").string()}}).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 503) << "a signature file that cannot be read";
}

TEST_F(GuncellemeBeslemesi, KezSayisiKadarSunarSonra204) {
  ASSERT_EQ(ayarla({{"surum", "1.2.176"}, {"arsiv", arsiv.string()}, {"imza", "eA=="}, {"kez", 2}}).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 204);
  // The third request was answered 204 and still counts, so this is the number of requests, not of
  // offers.
  EXPECT_EQ(besleme()["manifest_sayisi"], 3);
  // Sends kez alone; version, archive and signature are still set from the first call.
  ASSERT_EQ(ayarla({{"kez", 1}}).durum, 200) << "a new count offers it again";
  EXPECT_EQ(sim->get(kManifest).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 204);
}

TEST_F(GuncellemeBeslemesi, BozukArsivdeTekBaytDegisir) {
  ASSERT_EQ(ayarla({{"surum", "1.2.176"}, {"arsiv", arsiv.string()}, {"imza", "eA=="}, {"bozuk", true}}).durum, 200);
  const Yanit a = sim->get(arsiv_yolu());
  ASSERT_EQ(a.durum, 200);
  ASSERT_EQ(a.govde.size(), icerik.size());
  int farkli = 0;
  // Each comparison adds 0 or 1, so the sum is the number of differing bytes.
  for (std::size_t i = 0; i < icerik.size(); ++i) farkli += a.govde[i] != icerik[i];
  EXPECT_EQ(farkli, 1);
  // The changed byte is the middle one, at index 150000 of 300000. The length stays the same, so a
  // size check alone would not notice it.
  EXPECT_NE(a.govde[icerik.size() / 2], icerik[icerik.size() / 2]);
}

TEST_F(GuncellemeBeslemesi, ZorlananDurumVeEksikBesleme) {
  // A version alone already switches the feed on, so the answer is 503 and not the 204 of a feed
  // that is off.
  ASSERT_EQ(ayarla({{"surum", "1.2.176"}}).durum, 200);
  EXPECT_EQ(sim->get(kManifest).durum, 503) << "no archive, no signature";
  // Supplies the missing parts, so the 500 that follows comes from manifest_durum and not from an
  // incomplete feed.
  ASSERT_EQ(ayarla({{"arsiv", arsiv.string()}, {"imza", "eA=="}, {"manifest_durum", 500}}).durum, 200);
  const Yanit m = sim->get(kManifest);
  EXPECT_EQ(m.durum, 500);
  EXPECT_TRUE(m.j().contains("detail"));
  // Uses the string overload because ayarla() always sends serialised JSON, and that is never an
  // empty body.
  ASSERT_EQ(sim->post("/_sim/guncelleme", std::string{}).durum, 200) << "an empty body switches the feed off";
  EXPECT_EQ(sim->get(kManifest).durum, 204);
}

TEST_F(GuncellemeBeslemesi, GecersizAyarHicbirSeyiDegistirmez) {
  ASSERT_EQ(ayarla({{"surum", "1.2.176"}, {"arsiv", arsiv.string()}, {"imza", "eA=="}}).durum, 200);
  // The row with 1.2.177 pairs a valid version with an unknown key: the whole body must be
  // refused, not applied up to the bad key.
  const json gecersizler[] = {
      {{"arsiv", "goreli/yol.tar.gz"}},  {{"bilinmeyen", 1}},       {{"kez", -1}},
      {{"bozuk", "evet"}},               {{"manifest_durum", 99}},  {{"surum", ""}},
      {{"surum", "1.2.177"}, {"url", 5}}, json::array({1, 2}),
  };
  for (const auto& g : gecersizler) {
    const Yanit y = ayarla(g);
    EXPECT_EQ(y.durum, 400) << g.dump();
    EXPECT_TRUE(y.j().contains("detail")) << g.dump();
  }
  // Still the first version, so neither "" nor 1.2.177 was taken over from a refused body.
  EXPECT_EQ(sim->get(kManifest).j()["version"], "1.2.176");
}

TEST_F(GuncellemeBeslemesi, SenaryoDosyasiylaBaslarkenKurulur) {
  // A fixture folder for a demo: the archive, its signature and a scenario file naming both.
  const auto imza = dizin / "imza.minisig";
  std::ofstream(imza, std::ios::binary) << "abc";
  const auto senaryo = dizin / "senaryo.json";
  // Under "guncelleme" the scenario file holds the same settings that ayarla() posts.
  std::ofstream(senaryo) << json{{"guncelleme", {{"surum", "1.2.176"}, {"arsiv", arsiv.string()},
                                                 {"imza_dosyasi", imza.string()}}}}.dump();
  // A second process next to the fixture's own, which stays unconfigured. It gets no steering
  // call, so what it serves can only come from the scenario file.
  auto ikinci = SimSureci::baslat({.argumanlar = {"--senaryo", senaryo.string()}, .ortam = {}});
  ASSERT_NE(ikinci, nullptr);
  const Yanit m = ikinci->get(kManifest);
  ASSERT_EQ(m.durum, 200);
  EXPECT_EQ(m.j()["version"], "1.2.176");
  EXPECT_EQ(m.j()["platforms"]["linux-x86_64"]["signature"], "YWJj");
  EXPECT_EQ(ikinci->get(arsiv_yolu()).govde, icerik);
}

}  // namespace
