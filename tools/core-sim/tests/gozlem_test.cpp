// The observer's batches: window token required, a list of records required, one stderr line per batch.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

TEST(Gozlem, PartiPencereBelirteciVeKayitListesiIster) {
  auto sim = SimSureci::baslat({});
  ASSERT_NE(sim, nullptr);
  const std::string t = sim->post("/_sim/uyap/ac", std::string("")).j()["saglik"]["uyap"]["token"].get<std::string>();
  const json parti = {{"kayitlar", json::array({{{"kanal", "fetch"}, {"url", "http://127.0.0.1:1/x"}},
                                                {{"kanal", "dom"}},
                                                {{"kanal", "fetch"}}})}};
  EXPECT_EQ(sim->post("/uyap/gozlem/kayit", parti).durum, 403);
  EXPECT_EQ(sim->post("/uyap/gozlem/kayit", parti, {{"X-MRV-Uyap", t + "x"}}).durum, 403);

  const Yanit y = sim->post("/uyap/gozlem/kayit", parti, {{"X-MRV-Uyap", t}});
  ASSERT_EQ(y.durum, 200);
  EXPECT_EQ(y.j(), (json{{"ok", true}, {"kabul", 3}}));
  EXPECT_NE(sim->stderr_metni().find("core-sim: /uyap/gozlem/kayit 3 kayıt (dom 1, fetch 2)"), std::string::npos)
      << sim->stderr_metni();

  for (const json& kotu : {json::object(), json{{"kayitlar", "x"}}, json::array()}) {
    EXPECT_EQ(sim->post("/uyap/gozlem/kayit", kotu, {{"X-MRV-Uyap", t}}).durum, 400) << kotu;
  }
  // Every batch is in the record, refused ones included.
  EXPECT_EQ(sim->kayitlar("/uyap/gozlem/kayit").size(), 6u);
}

}  // namespace
