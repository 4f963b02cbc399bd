// The update's transfer helper program, and the shell's side of it: the download goes straight into the
// unlinked file, the shell hashes only what the helper vouched for and refuses a file that does not match,
// a stop kills the helper at once, a missing helper is an error, and the program maps nothing of the desktop.
// Stand-in helpers (small shell scripts) play a helper that lies.
#ifdef LUNVAR_AKTARIM_PATH
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "process/run_tool.h"
#include "silent_server.h"
#include "update/download.h"
#include "update/stream_get.h"
#include "update/transfer_protocol.h"
#include "update_fixtures.h"
#include "update_server.h"

namespace lunvar {
namespace {

using testing::TempDir;
using testing::UpdateServer;

class TransferHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    aktarim_yardimcisini_ayarla(LUNVAR_AKTARIM_PATH);
  }
  void TearDown() override { aktarim_yardimcisini_ayarla(""); }

  // A stand-in helper: a shell script of these lines.
  std::string stand_in(const std::string& script) {
    const auto path = dir.path() / "yardimci.sh";
    testing::spit(path, "#!/bin/sh\n" + script + "\n", std::filesystem::perms::owner_all);
    return path.string();
  }
  // The line a helper starts with: a 200 response of no declared size.
  static constexpr const char* kHead = "echo '{\"status\":200,\"declared\":null,\"content_type\":\"\"}'\n";

  std::filesystem::path folder() const { return dir.path() / "guncelleme"; }

  TempDir dir;
  UpdateServer server;
};

UpdateServer::Answer answer(const std::string& type, std::string body) {
  UpdateServer::Answer a;
  a.content_type = type;
  a.body = std::move(body);
  return a;
}

Blake2b512 blake2b(const std::string& data) {
  Blake2b512 out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return out;
}

TEST_F(TransferHelper, TheArchiveGoesIntoTheFileAndIsHashedAsServed) {
  std::string data(3 * kIndirmeBlogu + 12345, '\0');
  randombytes_buf(data.data(), data.size());
  server.answer("/a.tar.gz", answer("application/gzip", data));
  uint64_t seen = 0;
  auto got = arsivi_indir(server.url("/a.tar.gz"), folder(), [&](size_t n, uint64_t) { seen += n; });
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->size, data.size());
  EXPECT_EQ(seen, data.size());
  EXPECT_EQ(got->hash, blake2b(data));
  std::string back(data.size(), '\0');
  ASSERT_EQ(::pread(got->file.fd(), back.data(), back.size(), 0), static_cast<ssize_t>(back.size()));
  EXPECT_EQ(back, data);
  EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

TEST_F(TransferHelper, TheManifestStillComesOverThePipe) {
  server.answer("/m", answer("application/json", "{\"version\":\"1.2.3\"}"));
  std::string body;
  AkisIstegi req;
  req.url = server.url("/m");
  req.on_block = [&](const char* d, size_t n) -> Status {
    body.append(d, n);
    return {};
  };
  auto got = akis_get(req);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(body, "{\"version\":\"1.2.3\"}");
}

// A helper that writes other than it tells: the shell hashes nothing it was not told of, and a file that
// does not hold exactly the length told is refused.
TEST_F(TransferHelper, AHelperWhoseFileDoesNotMatchItsWordIsRefused) {
  struct Row {
    const char* name;
    const char* script;
    const char* error;
  } rows[] = {
      {"wrote more than it told", "head -c 2000 /dev/zero >&3; echo 1000", "holds 2000 bytes, not the 1000"},
      {"told more than it wrote", "head -c 1000 /dev/zero >&3; echo 2000", "holds 1000 bytes, not the 2000"},
      {"a length that shrinks", "head -c 1000 /dev/zero >&3; echo 1000; echo 500", "garbled length"},
      {"a length that is not a number", "head -c 1000 /dev/zero >&3; echo 1e3", "garbled length"},
      {"a line that never ends", "head -c 1000 /dev/zero >&3; printf 1000", "middle of a line"},
  };
  for (const auto& r : rows) {
    aktarim_yardimcisini_ayarla(stand_in(kHead + std::string(r.script)));
    auto got = arsivi_indir("http://127.0.0.1:1/a.tar.gz", folder(), {});
    ASSERT_FALSE(got.ok()) << r.name;
    EXPECT_NE(got.error().find(r.error), std::string::npos) << r.name << ": " << got.error();
  }
}

TEST_F(TransferHelper, AGarbledHeadIsRefused) {
  aktarim_yardimcisini_ayarla(stand_in("echo '[1,2]'"));
  auto got = arsivi_indir("http://127.0.0.1:1/a.tar.gz", folder(), {});
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("no usable head"), std::string::npos) << got.error();
}

TEST_F(TransferHelper, AStopKillsTheHelperAtOnce) {
  const auto pid_file = dir.path() / "pid";
  aktarim_yardimcisini_ayarla(stand_in("echo $$ > '" + pid_file.string() + "'\n" + kHead + "exec sleep 600"));
  std::stop_source stop;
  AkisIstegi req;
  req.url = "http://127.0.0.1:1/a.tar.gz";
  req.stop = stop.get_token();
  req.on_headers = [&](const AkisYaniti&) -> Status {
    stop.request_stop();  // the shell quits while the helper holds the transfer
    return {};
  };
  auto got = akis_get(req);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), kStreamStopped);
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  ASSERT_GT(pid, 0);
  // Reaped already: no such process is left.
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(TransferHelper, AMissingHelperIsAClearErrorAndNoRequest) {
  server.answer("/a.tar.gz", answer("application/gzip", "x"));
  aktarim_yardimcisini_ayarla((dir.path() / "morvena-lunvar-aktarim").string());
  auto got = arsivi_indir(server.url("/a.tar.gz"), folder(), {});
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("transfer helper"), std::string::npos) << got.error();
  EXPECT_NE(got.error().find("missing"), std::string::npos) << got.error();
  EXPECT_TRUE(server.requested().empty());
}

TEST_F(TransferHelper, TheHelperHoldsToTheAddressRuleItself) {
  AkisIstegi req;
  req.url = "http://indir.example/a.tar.gz";
  auto got = akis_get(req);
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("not https"), std::string::npos) << got.error();
}

TEST_F(TransferHelper, TheHelperGetsTheTransfersLimits) {
  const auto args = dir.path() / "argumanlar";
  aktarim_yardimcisini_ayarla(stand_in("echo \"$@\" > '" + args.string() + "'\n" + kHead));
  AkisIstegi req;
  req.url = "http://127.0.0.1:1/latest.json";
  req.sinirlar = {.en_az_hiz = 2048, .durgunluk_penceresi = std::chrono::seconds(30), .en_uzun_sure = std::chrono::seconds(900)};
  auto got = akis_get(req);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(testing::slurp(args), "--sinirlar 2048:30:900 http://127.0.0.1:1/latest.json\n");
}

// A server that never answers: the longest time ends the transfer in the helper, whatever the stall window.
TEST_F(TransferHelper, TheLongestTimeEndsATransferThatNeverEnds) {
  testing::SilentServer silent;
  AkisIstegi req;
  req.url = silent.url("/latest.json");
  req.sinirlar = {.en_az_hiz = 1024, .durgunluk_penceresi = std::chrono::seconds(3600), .en_uzun_sure = std::chrono::seconds(1)};
  auto got = akis_get(req);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "the transfer did not end within 1 s");
}

TEST(TransferLimits, ReadBackAsWrittenAndNothingElse) {
  const AktarimSinirlari s{.en_az_hiz = 4096, .durgunluk_penceresi = std::chrono::seconds(45), .en_uzun_sure = std::chrono::seconds(7200)};
  const auto back = aktarim_sinirlarini_coz(aktarim_sinirlari_metni(s));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->en_az_hiz, s.en_az_hiz);
  EXPECT_EQ(back->durgunluk_penceresi, s.durgunluk_penceresi);
  EXPECT_EQ(back->en_uzun_sure, s.en_uzun_sure);
  EXPECT_TRUE(aktarim_sinirlarini_coz("0:1:1").has_value());  // no least rate: only the longest time counts
  for (const char* bad : {"", "1:2", "1:0:5", "1:5:0", "a:1:1", "1:1:1:1", "1:1:1x", "-1:1:1", " 1:1:1",
                          "1:99999999999:1", "99999999999999:1:1"}) {
    EXPECT_FALSE(aktarim_sinirlarini_coz(bad).has_value()) << bad;
  }
}

TEST(TransferHelperProgram, RefusesLimitsItCannotRead) {
  auto out = run_tool(LUNVAR_AKTARIM_PATH, {"--sinirlar", "1:0:5", "https://indir.example/latest.json"});
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out->code, 2);
  EXPECT_NE(out->err.find("usage"), std::string::npos) << out->err;
}

TEST(TransferHelperProgram, MapsNothingOfTheDesktop) {
  const std::string command = std::string("ldd '") + LUNVAR_AKTARIM_PATH + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_NE(p, nullptr);
  std::string libs;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p.get())) > 0) libs.append(buf, n);
  ASSERT_NE(libs.find("libsoup-3.0"), std::string::npos) << libs;
  for (const char* desktop : {"libgtk", "libwebkit", "libjavascriptcore", "libgdk", "libcrypto", "libicu"}) {
    EXPECT_EQ(libs.find(desktop), std::string::npos) << desktop << " in\n" << libs;
  }
}

}  // namespace
}  // namespace lunvar
#endif
