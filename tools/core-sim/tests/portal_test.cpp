// The offline demo portal served on its own port, and the UYAP request that points at it.
#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// Fetches the demo portal's pages, scripts, library files and PDF documents, and checks how the
// core reports the portal in /health. The portal listens on a port of its own, so these tests use
// a separate httplib client; SimSureci's get and post go to the core's port. The harness sets
// MRV_SIM_PORTAL_PORT=yok for its processes, which is why each test asks for a portal with
// --portal-port. With port 0 the real number must be read back from /health before a client can be
// made.
TEST(Portal, DosyaListesiSayfasi) {
  // The system picks the portal's port: a port freed by the test and bound again later could be taken
  // meanwhile.
  auto sim = SimSureci::baslat({.argumanlar = {"--portal-port", "0"}});
  ASSERT_NE(sim, nullptr);
  const int portal_port = sim->saglik()["sim"]["portal_port"].get<int>();
  ASSERT_GT(portal_port, 0);
  const std::string adres = "http://127.0.0.1:" + std::to_string(portal_port) + "/";
  // The address is known before any UYAP request is opened, and opening one with an empty body
  // must leave it as it was.
  EXPECT_EQ(sim->saglik()["uyap"]["url"], adres);
  ASSERT_EQ(sim->post("/_sim/uyap/ac", std::string("")).durum, 200);
  EXPECT_EQ(sim->saglik()["uyap"]["url"], adres);

  httplib::Client c("127.0.0.1", portal_port);
  const auto y = c.Get("/");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->status, 200);
  EXPECT_EQ(y->get_header_value("Content-Type"), "text/html; charset=utf-8");
  for (const char* parca : {"<title>", "Dosya Listesi", "<th>Dosya No</th>", "<th>Birim</th>",
                            "<th>Dosya Türü</th>", "<th>Dosya Durumu</th>", "<th>Açılış Tarihi</th>"}) {
    EXPECT_NE(y->body.find(parca), std::string::npos) << parca;
  }
  std::size_t satir = 0;
  // The column titles sit in <th> cells, so "<tr><td>" matches data rows only. The search resumes
  // one character after each hit, which keeps it from finding the same row again.
  for (auto i = y->body.find("<tr><td>"); i != std::string::npos; i = y->body.find("<tr><td>", i + 1))
    ++satir;
  EXPECT_GE(satir, 3u);
  EXPECT_EQ(c.Get("/yok")->status, 404);
  // The portal is not the core: its requests are not recorded.
  EXPECT_TRUE(sim->kayitlar("/").empty());
}

TEST(Portal, PortuDoluysaPortalsizSurer) {
  // The first process has to stay alive for the whole test, since it is what keeps the port
  // occupied.
  auto ilk = SimSureci::baslat({.argumanlar = {"--portal-port", "0"}});
  ASSERT_NE(ilk, nullptr);
  const int dolu = ilk->saglik()["sim"]["portal_port"].get<int>();
  ASSERT_GT(dolu, 0);
  auto sim = SimSureci::baslat({.argumanlar = {"--portal-port", std::to_string(dolu)}});
  ASSERT_NE(sim, nullptr);
  // A taken portal port does not stop the core: /health still answers, reports port 0 and leaves
  // out the url, and the reason goes to stderr.
  const json s = sim->saglik();
  EXPECT_EQ(s["sim"]["portal_port"], 0);
  EXPECT_FALSE(s["uyap"].contains("url"));
  EXPECT_NE(sim->stderr_metni().find("kullanılamıyor"), std::string::npos);
}


TEST(Portal, DosyaSorgulamaIzgaraKutuphanesiyle) {
  const int portal_port = bos_port();
  auto sim = SimSureci::baslat({.argumanlar = {"--portal-port", std::to_string(portal_port)}});
  ASSERT_NE(sim, nullptr);
  httplib::Client c("127.0.0.1", portal_port);
  const auto sayfa = c.Get("/dosya-sorgulama.html");
  ASSERT_TRUE(sayfa);
  EXPECT_EQ(sayfa->status, 200);
  for (const char* parca : {"/lib/jquery/jquery.min.js", "/lib/dx/js/dx.all.js", "/dosya-sorgulama.js", "Dosya Sorgulama"})
    EXPECT_NE(sayfa->body.find(parca), std::string::npos) << parca;
  const auto betik = c.Get("/dosya-sorgulama.js");
  ASSERT_TRUE(betik);
  EXPECT_EQ(betik->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_NE(betik->body.find("dxDataGrid"), std::string::npos);
  EXPECT_NE(betik->body.find("2024/1187"), std::string::npos);
  // The library comes from the installed packages; nothing outside their folders is served.
  const auto kutuphane = c.Get("/lib/dx/js/dx.all.js");
  ASSERT_TRUE(kutuphane);
  // The library file is checked only when it is served, so the test also passes where the packages
  // are not installed. The size bound tells the real bundle from a short placeholder or error
  // page.
  if (kutuphane->status == 200) {
    EXPECT_EQ(kutuphane->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_GT(kutuphane->body.size(), 100000u);
  }
  // Covers a plain "..", its percent-encoded form %2e%2e, a library name that is not served, and a
  // climb above the library folders. All four must end in 404, even where the path names a
  // neighbouring library's folder.
  for (const char* kotu : {"/lib/dx/../jquery/package.json", "/lib/dx/%2e%2e/%2e%2e/package.json", "/lib/x/a.js",
                           "/lib/jquery/../../package.json"}) {
    const auto y = c.Get(kotu);
    ASSERT_TRUE(y) << kotu;
    EXPECT_EQ(y->status, 404) << kotu;
  }
}

TEST(Portal, SorguEkraniVeEvraklari) {
  auto sim = SimSureci::baslat({.argumanlar = {"--portal-port", "0"}});
  ASSERT_NE(sim, nullptr);
  const int portal_port = sim->saglik()["sim"]["portal_port"].get<int>();
  ASSERT_GT(portal_port, 0);
  httplib::Client c("127.0.0.1", portal_port);
  const auto sayfa = c.Get("/sorgu-ekrani.html");
  ASSERT_TRUE(sayfa);
  EXPECT_EQ(sayfa->status, 200);
  EXPECT_EQ(sayfa->get_header_value("Content-Type"), "text/html; charset=utf-8");
  for (const char* parca : {"/lib/dx/js/dx.all.js", "/sorgu-ekrani.js", "Dosya Sorgulama İşlemleri"})
    EXPECT_NE(sayfa->body.find(parca), std::string::npos) << parca;
  const auto betik = c.Get("/sorgu-ekrani.js");
  ASSERT_TRUE(betik);
  EXPECT_EQ(betik->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  // The screen's own words, which the automatic scan and the document download look for.
  for (const char* parca : {"'Sorgula'", "Yargı Türü", "Yargı Birimi", "Dosya Sorgula", "dxSelectBox", "dxTreeView",
                            "Tüm Evraklar", "Evraklar", "/belge?id="})
    EXPECT_NE(betik->body.find(parca), std::string::npos) << parca;

  // Every leaf of the tree names a document the portal serves; an unknown id is not found.
  for (const char* id : {"dilekce-1", "dilekce-2", "tutanak-1", "karar-1"}) {
    // The quotes are part of the search, so 'karar-1' has to appear as a whole literal and not as
    // the beginning of a longer id.
    EXPECT_NE(betik->body.find(std::string("'") + id + "'"), std::string::npos) << id;
    const auto belge = c.Get(std::string("/belge?id=") + id);
    ASSERT_TRUE(belge) << id;
    EXPECT_EQ(belge->status, 200) << id;
    EXPECT_EQ(belge->get_header_value("Content-Type"), "application/pdf") << id;
    // Checks the PDF's opening marker and its end marker, so a body cut short fails even though
    // its status and type are right.
    EXPECT_TRUE(belge->body.starts_with("%PDF-")) << id;
    EXPECT_NE(belge->body.find("%%EOF"), std::string::npos) << id;
    EXPECT_LT(belge->body.size(), 4096u) << id;
  }
  // A missing, empty or unknown id gives 404. The last one ends in a valid id, so it would be
  // served if the path part were stripped instead of the whole value being compared.
  for (const char* kotu : {"/belge", "/belge?id=", "/belge?id=yok", "/belge?id=../karar-1"}) {
    const auto y = c.Get(kotu);
    ASSERT_TRUE(y) << kotu;
    EXPECT_EQ(y->status, 404) << kotu;
  }
}

}  // namespace
