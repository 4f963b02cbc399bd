// The Host check against DNS rebinding: only requests addressed to the core's own loopback address are served,
// control calls included; the UYAP routes still want the window token once the address is right.
#include "host_check.h"

#include <gtest/gtest.h>

#include "sim_process.h"

namespace {

using core_sim::host_bizim;
using namespace core_sim_test;

constexpr int kPort = 8791;

TEST(HostKurali, YalnizKendiAdresi) {
  struct Durum {
    const char* host;
    bool bizim;
  };
  const Durum durumlar[] = {
      {"127.0.0.1:8791", true},
      {"localhost:8791", true},
      {"LocalHost:8791", true},
      // No port, another port, or the port written otherwise.
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.1:8792", false},
      {"127.0.0.1:08791", false},
      {"127.0.0.1:", false},
      // Names a site can make resolve to 127.0.0.1, and look-alikes.
      {"evil.example:8791", false},
      {"evil.example", false},
      {"127.0.0.1.nip.io:8791", false},
      {"localhost.evil.example:8791", false},
      {"localhost.:8791", false},
      {"127.1:8791", false},
      {"[::1]:8791", false},
      {"user@127.0.0.1:8791", false},
      {"127.0.0.1:8791:8791", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(host_bizim(d.host, kPort), d.bizim) << d.host;
  }
}

class HostHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    adres = host_basligi(sim->port());
  }
  std::unique_ptr<SimSureci> sim;
  std::string adres;
};

TEST_F(HostHttp, YabanciAdlaGelenIstekYanitlanmaz) {
  const std::string port = std::to_string(sim->port());
  struct Durum {
    std::string host;
    int durum;
  };
  const Durum durumlar[] = {
      {adres, 200},
      {"localhost:" + port, 200},
      {"evil.example:" + port, 421},
      {"127.0.0.1", 421},
      {"127.0.0.1.nip.io:" + port, 421},
      {"localhost:" + std::to_string(sim->port() + 1), 421},
  };
  for (const auto& d : durumlar) {
    const Yanit saglik = sim->get("/health", {{"Host", d.host}});
    EXPECT_EQ(saglik.durum, d.durum) << d.host;
    if (d.durum != 200) {
      EXPECT_FALSE(saglik.j().contains("pair_token")) << d.host;
      EXPECT_TRUE(saglik.j()["detail"].is_string()) << d.host;
    }
    EXPECT_EQ(sim->get("/_sim/durum", {{"Host", d.host}}).durum, d.durum) << d.host;
  }
  // A control call from a rebound name changes nothing.
  EXPECT_EQ(sim->post("/_sim/cik", json{{"kod", 3}}, {{"Host", "evil.example:" + port}}).durum, 421);
  EXPECT_FALSE(sim->bitti());
  // Refused requests are in the record with their status, as everything the core received.
  const json kayit = sim->kayitlar("/health");
  ASSERT_EQ(kayit.size(), std::size(durumlar));
  EXPECT_EQ(kayit[2]["basliklar"]["host"], "evil.example:" + port);
  EXPECT_EQ(kayit[2]["durum"], 421);
}

TEST_F(HostHttp, HostYoksaYaDaIkiKezGelirseReddedilir) {
  EXPECT_EQ(sim->ham_istek("GET /health HTTP/1.1\r\nHost: " + adres + "\r\nConnection: close\r\n\r\n"),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(sim->ham_istek("GET /health HTTP/1.0\r\n\r\n").substr(0, 12), "HTTP/1.1 421");
  EXPECT_EQ(sim->ham_istek("GET /health HTTP/1.1\r\nHost: " + adres + "\r\nHost: evil.example\r\nConnection: close\r\n\r\n")
                .substr(0, 12),
            "HTTP/1.1 421");
}

TEST_F(HostHttp, UyapYollariDogruAdresteDeBelirtecIster) {
  const std::string belirtec = sim->post("/_sim/uyap/ac", std::string("")).j()["saglik"]["uyap"]["token"];
  struct Durum {
    const char* ad;
    httplib::Headers basliklar;
    int durum;
  };
  const Durum durumlar[] = {
      {"belirteçle", {{"X-MRV-Uyap", belirtec}}, 200},
      {"belirteçsiz", {}, 403},
      {"uygulama kökeninden belirteçsiz", {{"Origin", "lunvar://localhost"}}, 403},
      {"yabancı adla belirteçle", {{"X-MRV-Uyap", belirtec}, {"Host", "evil.example:" + std::to_string(sim->port())}}, 421},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(sim->get("/uyap/mod", d.basliklar).durum, d.durum) << d.ad;
    EXPECT_EQ(sim->post("/uyap/is-sonuc", json{{"tur", "senkron"}}, d.basliklar).durum, d.durum) << d.ad;
  }
  // Only the request with the token and the right address counted.
  EXPECT_EQ(sim->get("/_sim/durum").j()["is_sonuclari"]["senkron"], 1);
}

}  // namespace
