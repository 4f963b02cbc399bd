// The process as the watchdog sees it: hanging while holding the port, exiting with a code, dying by a
// signal, ignoring SIGTERM, refusing a taken port, and what it writes to its two streams.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "sim_process.h"

namespace {

using namespace core_sim_test;

// Bounds of the loops that wait for the process to notice something; never a timing rule under test.
constexpr auto kBeklemeSiniri = std::chrono::seconds(10);
// Passed to poll() in milliseconds, so it limits each wait for more bytes, not a whole read: an
// answer that keeps arriving in pieces may take longer in total.
constexpr int kOkumaSiniriMs = 10000;

// Writes the request to an already connected socket and returns without reading, so the caller can
// look at the socket while the core holds the request. "Connection: close" matters to yaniti_oku,
// which reads until the other side closes. A failed ASSERT here leaves only this helper; the
// calling test goes on.
void saglik_iste(int s, int port) {
  const std::string istek = "GET /health HTTP/1.1\r\nHost: " + host_basligi(port) + "\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(s, istek.data(), istek.size(), 0), static_cast<ssize_t>(istek.size()));
}

// Waits until the record shows a /health request with the given status (0: still being handled).
bool kayitta_saglik(const SimSureci& sim, int durum) {
  const auto son = std::chrono::steady_clock::now() + kBeklemeSiniri;
  while (std::chrono::steady_clock::now() < son) {
    for (const auto& g : sim.kayitlar("/health")) {
      if (g["durum"] == durum) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// True only when the connection is open and nothing has arrived. A peer that closed makes recv
// return 0 and a waiting byte makes it return 1, so both give false. MSG_PEEK leaves that byte in
// place for yaniti_oku, and MSG_DONTWAIT keeps the check from blocking.
bool veri_hazir_degil(int s) {
  char c;
  return ::recv(s, &c, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Collects bytes until the peer closes, recv fails or poll sees nothing for kOkumaSiniriMs. A
// timeout is not reported separately: the caller gets whatever came so far, possibly an empty
// string, and its own comparison then fails.
std::string yaniti_oku(int s) {
  std::string metin;
  char tampon[1024];
  pollfd p{s, POLLIN, 0};
  while (::poll(&p, 1, kOkumaSiniriMs) > 0) {
    const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
    if (n <= 0) break;
    metin.append(tampon, static_cast<std::size_t>(n));
  }
  return metin;
}

// The health request goes over a raw socket because a blocking client call would wait for the very
// answer that is being held back. The /_sim/ calls are still answered during the hang, and the
// test depends on that to inspect the state and to end it.
TEST(Askida, BaglantiKabulEdilirYanitGelmez) {
  struct Durum {
    const char* ad;
    std::vector<std::string> argumanlar;
    json denetim;  // switches the hang on through a control call when not null
  };
  const Durum durumlar[] = {
      {"--hang", {"--hang"}, nullptr},
      {"denetim", {}, json{{"acik", true}}},
  };
  for (const auto& d : durumlar) {
    auto sim = SimSureci::baslat({.argumanlar = d.argumanlar});
    ASSERT_NE(sim, nullptr) << d.ad;
    if (!d.denetim.is_null()) { ASSERT_EQ(sim->post("/_sim/askida", d.denetim).durum, 200); }
    EXPECT_EQ(sim->get("/_sim/durum").j()["askida"], true) << d.ad;

    const int s = baglan(sim->port());
    ASSERT_GE(s, 0) << d.ad;
    saglik_iste(s, sim->port());
    // The request reached the core and is held there: no byte of an answer exists.
    ASSERT_TRUE(kayitta_saglik(*sim, 0)) << d.ad;
    EXPECT_TRUE(veri_hazir_degil(s)) << d.ad;

    // Ending the hang must answer the request already waiting, not just later ones, so the same
    // socket is read next.
    ASSERT_EQ(sim->post("/_sim/askida", json{{"acik", false}}).durum, 200);
    // rfind with position 0 can match only at the start, which makes this a prefix test on the
    // status line.
    EXPECT_EQ(yaniti_oku(s).rfind("HTTP/1.1 200", 0), 0u) << d.ad;
    ::close(s);
  }
}

TEST(Askida, IstemciGidinceIstekBirakilir) {
  auto sim = SimSureci::baslat({.argumanlar = {"--hang"}});
  ASSERT_NE(sim, nullptr);
  // The pair token comes from /_sim/durum because /health itself would hang under --hang.
  const httplib::Headers h = {
      {"X-MRV-Pair", sim->get("/_sim/durum").j()["saglik"]["pair_token"].get<std::string>()}};
  const int s = baglan(sim->port());
  ASSERT_GE(s, 0);
  // Content-Length is 2 for the body "{}". The request is complete, so the core is holding it
  // because of the hang and not waiting for the rest of it.
  const std::string istek =
      "POST /lock HTTP/1.1\r\nHost: " + host_basligi(sim->port()) + "\r\nContent-Length: 2\r\nX-MRV-Pair: " + h.begin()->second +
      "\r\n\r\n{}";
  ASSERT_EQ(::send(s, istek.data(), istek.size(), 0), static_cast<ssize_t>(istek.size()));
  // Both waiting loops below share this deadline, so time spent in the first is taken from the
  // second.
  const auto son = std::chrono::steady_clock::now() + kBeklemeSiniri;
  // The socket may be closed only after the request is in the record; otherwise the test might not
  // reach the case of a client leaving while its request is held.
  while (sim->kayitlar("/lock").empty() && std::chrono::steady_clock::now() < son) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The vault starts locked, so a lock carried out by mistake would leave no trace. Setting
  // unlocked to true first makes it visible as a change back to false.
  ASSERT_EQ(sim->post("/_sim/saglik", json{{"unlocked", true}}).durum, 200);
  ::close(s);
  // The worker gives the request up (503 in the record) and does nothing on its behalf.
  bool birakildi = false;
  while (!birakildi && std::chrono::steady_clock::now() < son) {
    birakildi = sim->kayitlar("/lock")[0]["durum"] == 503;
    if (!birakildi) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(birakildi);
  // The hang has to end before the health answer can be read.
  ASSERT_EQ(sim->post("/_sim/askida", json{{"acik", false}}).durum, 200);
  EXPECT_EQ(sim->saglik()["unlocked"], true);
}

TEST(Cikis, DenetimleKodVeSinyal) {
  struct Durum {
    json istek;
    bool sinyalle;
    int deger;
  };
  // A signal may be given by name, with or without the SIG prefix, or by number: 15 is expected to
  // end the process with SIGTERM.
  const Durum durumlar[] = {
      {{{"kod", 3}}, false, 3},
      {{{"kod", 0}}, false, 0},
      {{{"sinyal", "KILL"}}, true, SIGKILL},
      {{{"sinyal", "SIGSEGV"}}, true, SIGSEGV},
      {{{"sinyal", 15}}, true, SIGTERM},
  };
  for (const auto& d : durumlar) {
    auto sim = SimSureci::baslat({});
    ASSERT_NE(sim, nullptr);
    // The caller still gets its answer before the process ends.
    EXPECT_EQ(sim->post("/_sim/cik", d.istek).durum, 200) << d.istek.dump();
    const std::optional<int> st = sim->bitisi_bekle();
    ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
    // The raw wait status keeps an exit code and a death by signal apart, and WEXITSTATUS or
    // WTERMSIG has meaning only after the matching WIF check.
    if (d.sinyalle) {
      ASSERT_TRUE(WIFSIGNALED(*st)) << d.istek.dump();
      EXPECT_EQ(WTERMSIG(*st), d.deger);
    } else {
      ASSERT_TRUE(WIFEXITED(*st)) << d.istek.dump();
      EXPECT_EQ(WEXITSTATUS(*st), d.deger);
    }
  }
}

TEST(Cikis, BaslangictaZamanliCikis) {
  // With a delay of 0 the process may be gone before its port can be reached, so the start must
  // not wait for the port.
  auto sim = SimSureci::baslat(
      {.argumanlar = {"--exit-after-ms", "0", "--exit-code", "7"}, .ortam = {}, .portu_bekle = false});
  ASSERT_NE(sim, nullptr);
  const std::optional<int> st = sim->bitisi_bekle();
  ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
  ASSERT_TRUE(WIFEXITED(*st));
  EXPECT_EQ(WEXITSTATUS(*st), 7);
  EXPECT_NE(sim->stderr_metni().find("çıkış kodu 7"), std::string::npos) << sim->stderr_metni();

  // The options are also accepted in the --name=value form.
  auto sinyalli = SimSureci::baslat(
      {.argumanlar = {"--exit-after-ms=0", "--exit-signal=KILL"}, .ortam = {}, .portu_bekle = false});
  ASSERT_NE(sinyalli, nullptr);
  const std::optional<int> st2 = sinyalli->bitisi_bekle();
  ASSERT_TRUE(st2.has_value()) << "süreç bitmedi";
  ASSERT_TRUE(WIFSIGNALED(*st2));
  EXPECT_EQ(WTERMSIG(*st2), SIGKILL);
}

TEST(Cikis, TermYoksayma) {
  struct Durum {
    const char* ad;
    std::vector<std::string> argumanlar;
    json denetim;
    bool yoksayar;
  };
  // The last row starts with the signal ignored and switches that off by a control call, so
  // SIGTERM must end the process again.
  const Durum durumlar[] = {
      {"varsayılan", {}, nullptr, false},
      {"--ignore-term", {"--ignore-term"}, nullptr, true},
      {"denetim", {}, json{{"acik", true}}, true},
      {"denetimle geri", {"--ignore-term"}, json{{"acik", false}}, false},
  };
  for (const auto& d : durumlar) {
    auto sim = SimSureci::baslat({.argumanlar = d.argumanlar});
    ASSERT_NE(sim, nullptr) << d.ad;
    if (!d.denetim.is_null()) { ASSERT_EQ(sim->post("/_sim/term-yoksay", d.denetim).durum, 200) << d.ad; }
    // A result of 0 means only that the signal was sent; what the process did with it is checked
    // below.
    ASSERT_EQ(::kill(sim->pid(), SIGTERM), 0);
    if (d.yoksayar) {
      // A pending SIGTERM would end the process before it could answer this.
      EXPECT_EQ(sim->get("/health").durum, 200) << d.ad;
      EXPECT_FALSE(sim->bitti()) << d.ad;
      EXPECT_EQ(sim->get("/_sim/durum").j()["term_yoksay"], true) << d.ad;
    } else {
      const std::optional<int> st = sim->bitisi_bekle();
      ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
      ASSERT_TRUE(WIFSIGNALED(*st)) << d.ad;
      EXPECT_EQ(WTERMSIG(*st), SIGTERM) << d.ad;
    }
  }
}

// The second process is given the port the first one holds. It must exit with 2 and say why, while
// the first keeps answering.
TEST(Surec, DoluPortaBaglanmaz) {
  auto ilk = SimSureci::baslat({});
  ASSERT_NE(ilk, nullptr);
  auto ikinci = SimSureci::baslat(
      {.argumanlar = {"--port", std::to_string(ilk->port())}, .ortam = {}, .portu_bekle = false});
  ASSERT_NE(ikinci, nullptr);
  const std::optional<int> st = ikinci->bitisi_bekle();
  ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
  ASSERT_TRUE(WIFEXITED(*st));
  EXPECT_EQ(WEXITSTATUS(*st), 2);
  EXPECT_NE(ikinci->stderr_metni().find("dinlenemiyor"), std::string::npos);
  EXPECT_EQ(ilk->get("/health").durum, 200);
}

TEST(Surec, AkislaraYazilanlar) {
  auto sim = SimSureci::baslat({.argumanlar = {"--blank-lines"}});
  ASSERT_NE(sim, nullptr);
  ASSERT_EQ(sim->post("/_sim/stderr", json{{"satir", "özel satır"}}).durum, 200);
  ASSERT_EQ(sim->get("/health").durum, 200);
  const std::string hata = sim->stderr_metni();
  // These three look for an empty line, a line of three spaces and a line holding one tab.
  EXPECT_NE(hata.find("\n\n"), std::string::npos) << hata;
  EXPECT_NE(hata.find("\n   \n"), std::string::npos) << hata;
  EXPECT_NE(hata.find("\n\t\n"), std::string::npos) << hata;
  // The newlines on both sides show that the text stands on a line of its own, with no prefix.
  EXPECT_NE(hata.find("\nözel satır\n"), std::string::npos) << hata;
  EXPECT_FALSE(sim->stdout_metni().empty());
  // Standard output carries nothing the log would need.
  EXPECT_EQ(sim->stdout_metni().find("dinliyor"), std::string::npos);
}

// Each row is refused with exit code 2: a port above 65535, an unknown option, an exit code
// without --exit-after-ms, and an unknown signal name. The last row does give a delay, so the name
// is its only error.
TEST(Surec, GecersizArgumanlar) {
  for (const std::vector<std::string>& a :
       std::vector<std::vector<std::string>>{{"--port", "70000"},
                                             {"--bilinmeyen"},
                                             {"--exit-code", "3"},
                                             {"--exit-signal", "YOK", "--exit-after-ms", "1"}}) {
    auto sim = SimSureci::baslat({.argumanlar = a, .ortam = {}, .portu_bekle = false});
    ASSERT_NE(sim, nullptr);
    const std::optional<int> st = sim->bitisi_bekle();
    ASSERT_TRUE(st.has_value()) << "süreç bitmedi";
    ASSERT_TRUE(WIFEXITED(*st)) << a[0];
    EXPECT_EQ(WEXITSTATUS(*st), 2) << a[0];
  }
}

}  // namespace
