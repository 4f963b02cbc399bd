#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include "update/download.h"
#include "update/stream_get.h"
#include "update_fixtures.h"
#include "update_server.h"

namespace lunvar {
namespace {

using testing::TempDir;
using testing::UpdateServer;

std::string read_fd(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + 3);
  }
  TempDir dir;
  UpdateServer server;
  std::string body = std::string(300 * 1024, '\0');
  std::filesystem::path folder() const { return dir.path() / "veri" / "guncelleme"; }
};

TEST_F(Download, StreamsToAPrivateUnlinkedFileHashingAsItGoes) {
  server.answer("/a.tar.gz", {200, "application/gzip", body});
  uint64_t seen = 0, total_seen = 0;
  auto got = arsivi_indir(server.url("/a.tar.gz"), folder(), [&](size_t n, uint64_t total) {
    seen += n;
    total_seen = total;
  });
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->size, body.size());
  EXPECT_EQ(seen, body.size());
  EXPECT_EQ(total_seen, body.size());
  Blake2b512 expected{};
  crypto_generichash(expected.data(), expected.size(), reinterpret_cast<const unsigned char*>(body.data()),
                     body.size(), nullptr, 0);
  EXPECT_EQ(got->hash, expected);
  EXPECT_EQ(read_fd(got->file.fd()), body);
  // The folder is private and keeps no name for the archive: only the open descriptor reaches it.
  struct stat st{};
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_empty(folder()));
  ASSERT_EQ(::fstat(got->file.fd(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No content coding is asked for, so the bytes hashed are the bytes served.
  ASSERT_FALSE(server.heads().empty());
  EXPECT_NE(server.heads().back().find("Accept-Encoding: identity"), std::string::npos);
}

// Each block reaches the handler once, in order, with the declared total: full blocks and then the rest,
// however the network happened to cut the body. The sizes follow from the body and the block size alone.
TEST_F(Download, EveryBlockIsReportedOnceWithItsSize) {
  const size_t kB = kIndirmeBlogu;
  struct Row {
    const char* name;
    size_t size;
    std::vector<size_t> blocks;
  } rows[] = {
      {"less than a block", kB / 3, {kB / 3}},
      {"exactly one block", kB, {kB}},
      {"one byte over", kB + 1, {kB, 1}},
      {"two and a half blocks", 2 * kB + kB / 2, {kB, kB, kB / 2}},
  };
  for (const auto& r : rows) {
    std::string data(r.size, '\0');
    randombytes_buf(data.data(), data.size());
    server.answer("/b", {200, "application/gzip", data});
    std::vector<size_t> sizes;
    std::vector<uint64_t> totals;
    auto got = arsivi_indir(server.url("/b"), folder(), [&](size_t n, uint64_t total) {
      sizes.push_back(n);
      totals.push_back(total);
    });
    ASSERT_TRUE(got.ok()) << r.name << ": " << got.error();
    EXPECT_EQ(sizes, r.blocks) << r.name;
    EXPECT_EQ(totals, std::vector<uint64_t>(r.blocks.size(), r.size)) << r.name;
    EXPECT_EQ(read_fd(got->file.fd()), data) << r.name;
    Blake2b512 expected{};
    crypto_generichash(expected.data(), expected.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    EXPECT_EQ(got->hash, expected) << r.name;
  }
}

TEST_F(Download, WithoutADeclaredSizeTheBlocksCarryNoTotal) {
  server.answer("/a.tar.gz", {200, "application/gzip", body, -2});
  uint64_t max_total = 0;
  auto got = arsivi_indir(server.url("/a.tar.gz"), folder(), [&](size_t, uint64_t total) { max_total = std::max(max_total, total); });
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->size, body.size());
  EXPECT_EQ(max_total, 0u);
}

TEST_F(Download, RefusalTable) {
  struct Row {
    const char* name;
    UpdateServer::Answer answer;
    uint64_t cap;
    const char* error;
  } rows[] = {
      {"status 404", {404, "text/plain", "yok"}, kArchiveMaxBytes, "Download request failed with status: 404"},
      {"status 500", {500, "text/plain", "hata"}, kArchiveMaxBytes, "Download request failed with status: 500"},
      {"HTML error page with status 200", {200, "text/html; charset=utf-8", "<html>Bakımdayız</html>"},
       kArchiveMaxBytes, "web page instead of the archive"},
      {"truncated body", {200, "application/gzip", body, -1, 1000}, kArchiveMaxBytes, "partial"},
      {"declared size above the cap", {200, "application/gzip", body}, 1024, "larger than"},
      {"undeclared body above the cap", {200, "application/gzip", body, -2}, 1024, "larger than"},
      {"empty body", {200, "application/gzip", ""}, kArchiveMaxBytes, "empty archive"},
  };
  for (const auto& r : rows) {
    server.answer("/x", r.answer);
    auto got = arsivi_indir(server.url("/x"), folder(), {}, r.cap);
    ASSERT_FALSE(got.ok()) << r.name;
    EXPECT_NE(got.error().find(r.error), std::string::npos) << r.name << ": " << got.error();
    EXPECT_TRUE(std::filesystem::is_empty(folder())) << r.name;
  }
}

TEST_F(Download, NeverTakesMoreBytesThanDeclared) {
  // The server declares less than it sends: what arrives beyond the declared length is never written, so
  // the archive is the declared prefix (whose signature will not match).
  server.answer("/x", {200, "application/gzip", body, 1000});
  uint64_t seen = 0;
  auto got = arsivi_indir(server.url("/x"), folder(), [&](size_t n, uint64_t) { seen += n; });
  if (got.ok()) {
    EXPECT_EQ(got->size, 1000u);
    EXPECT_EQ(read_fd(got->file.fd()), body.substr(0, 1000));
  } else {
    EXPECT_NE(got.error().find("more bytes than it declared"), std::string::npos) << got.error();
  }
  EXPECT_LE(seen, 1000u);
}

TEST_F(Download, RefusesANonLoopbackHttpAddress) {
  auto got = arsivi_indir("http://indir.example/a.tar.gz", folder(), {});
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("not https"), std::string::npos);
}

// The stall rule judges a whole stall window by its average against the least rate: a byte now and then does
// not hold a transfer, nor does a trickle below the rate.
TEST(StallRule, BelowTheLeastRateOverTheWindowIsAStall) {
  using std::chrono::seconds;
  const AktarimSinirlari defaults;
  ASSERT_EQ(defaults.en_az_hiz, 1024u);
  ASSERT_EQ(defaults.durgunluk_penceresi, seconds(60));
  const struct {
    uint64_t bytes;
    seconds elapsed;
    bool stalled;
  } rows[] = {
      {0, seconds(60), true},              // nothing at all
      {60, seconds(60), true},             // one byte a second
      {1024 * 60 - 1, seconds(60), true},  // just below the least rate
      {1024 * 60, seconds(60), false},     // the least rate
      {0, seconds(59), false},             // the window has not passed yet
      {1024 * 89, seconds(90), true},      // a late look judges the longer window
  };
  for (const auto& r : rows) {
    EXPECT_EQ(aktarim_durgun_mu(r.bytes, r.elapsed, defaults), r.stalled) << r.bytes << " in " << r.elapsed.count();
  }
}

// However fast bytes come, a transfer ends at its longest time.
TEST(StallRule, TheLongestTimeEndsAnyTransfer) {
  AktarimSinirlari s;
  s.en_uzun_sure = std::chrono::seconds(600);
  EXPECT_FALSE(aktarim_suresi_doldu(std::chrono::seconds(599), s));
  EXPECT_TRUE(aktarim_suresi_doldu(std::chrono::seconds(600), s));
  EXPECT_EQ(AktarimSinirlari{}.en_uzun_sure, std::chrono::hours(2));
}

}  // namespace
}  // namespace lunvar
