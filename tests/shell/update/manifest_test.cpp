#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "update/manifest.h"
#include "update/manifest_fetch.h"
#include "update_server.h"

namespace lunvar {
namespace {

using testing::UpdateServer;

std::string manifest(const std::string& version, const std::string& url, const std::string& platform = "linux-x86_64") {
  nlohmann::json j = {{"version", version},
                      {"notes", "düzeltmeler"},
                      {"pub_date", "2026-12-15T10:00:00Z"},
                      {"platforms", {{platform, {{"url", url}, {"signature", "c2ln"}}}}}};
  return j.dump();
}

TEST(Manifest, ReadsTheEntryOfOurPlatform) {
  auto m = manifest_coz(manifest("v1.2.176", "https://indir.example/a.tar.gz"), "linux-x86_64");
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(m->version, "v1.2.176");
  EXPECT_EQ(m->surum.patch, 176u);
  EXPECT_EQ(m->url, "https://indir.example/a.tar.gz");
  EXPECT_EQ(m->signature, "c2ln");
  EXPECT_EQ(m->notes, "düzeltmeler");
}

TEST(Manifest, RefusalTable) {
  struct Row {
    std::string body;
    const char* error;
  } rows[] = {
      {"<html>bakım</html>", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"platforms":{}})", "no version"},
      {manifest("1.2", "https://a/b"), "not a semantic version"},
      {manifest("1.2.176", "https://a/b", "darwin-aarch64"), "no entry for platform linux-x86_64"},
      {manifest("1.2.176", "http://indir.example/a.tar.gz"), "not https"},
      {manifest("1.2.176", "ftp://127.0.0.1/a.tar.gz"), "not https"},
      {manifest("1.2.176", "file:///tmp/a.tar.gz"), "not https"},
      {R"({"version":"1.2.176","pub_date":"dün","platforms":{"linux-x86_64":{"url":"https://a/b","signature":"x"}}})",
       "RFC 3339"},
      {R"({"version":"1.2.176","platforms":{"linux-x86_64":{"url":"https://a/b"}}})", "no signature"},
  };
  for (const auto& r : rows) {
    auto m = manifest_coz(r.body, "linux-x86_64");
    ASSERT_FALSE(m.ok()) << r.body;
    EXPECT_NE(m.error().find(r.error), std::string::npos) << r.body << ": " << m.error();
  }
}

TEST(Manifest, PublicationTimes) {
  struct Row {
    std::string pub_date;
    bool accepted;
  } rows[] = {
      {"2026-12-15T10:00:00Z", true},         {"2026-12-15t10:00:00z", true},
      {"2026-12-15 10:00:00.5+03:00", true},  {"2026-12-15T10:00:00.123456-00:30", true},
      // The fraction has no length limit; it was once read by a recursive match that overflowed the stack.
      {"2026-12-15T10:00:00." + std::string(300'000, '7') + "Z", true},
      {"2026-12-15T10:00:00", false},         {"2026-12-15T10:00:00.Z", false},
      {"2026-12-15T10:00:00+0300", false},    {"2026-12-15T10:00:00Z ", false},
      {"2026-12-15X10:00:00Z", false},        {"2026-12-1510:00:00Z", false},
      {"2026-12-15T10:00:00+03:00:00", false}, {"", false},
  };
  for (const auto& r : rows) {
    nlohmann::json j = nlohmann::json::parse(manifest("1.2.176", "https://indir.example/a.tar.gz"));
    j["pub_date"] = r.pub_date;
    auto m = manifest_coz(j.dump(), "linux-x86_64");
    EXPECT_EQ(m.ok(), r.accepted) << r.pub_date.substr(0, 40);
    if (m.ok()) { EXPECT_EQ(m->pub_date, r.pub_date); }
  }
}

TEST(ManifestFetch, SecondHostOnServerErrorOrTransportError) {
  UpdateServer first, second;
  first.answer("/m", {503, "text/plain", "bakım"});
  second.answer("/m", {200, "application/json", manifest("1.2.176", "https://indir.example/a.tar.gz")});
  auto m = manifest_getir({first.url("/m"), second.url("/m")}, "linux-x86_64");
  ASSERT_TRUE(m.ok()) << m.error();
  ASSERT_TRUE(m->has_value());
  EXPECT_EQ((*m)->version, "1.2.176");

  // A port nobody listens on: a transport error, then the second host.
  auto via_dead = manifest_getir({"http://127.0.0.1:1/m", second.url("/m")}, "linux-x86_64");
  ASSERT_TRUE(via_dead.ok()) << via_dead.error();
  EXPECT_TRUE(via_dead->has_value());
}

TEST(ManifestFetch, NoContentMeansNoUpdateAndA404IsAFailure) {
  UpdateServer s;
  s.answer("/bos", {204, "text/plain", ""});
  auto none = manifest_getir({s.url("/bos"), s.url("/hic")}, "linux-x86_64");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(s.requested().size(), 1u);  // the second host is not asked after a definite answer

  auto missing = manifest_getir({s.url("/hic"), s.url("/bos")}, "linux-x86_64");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("status 404"), std::string::npos) << missing.error();
}

TEST(ManifestFetch, RefusesAManifestOverOneMebibyte) {
  UpdateServer s;
  const std::string big = manifest("1.2.176", "https://a/b") + std::string(kManifestMaxBytes, ' ');
  s.answer("/declared", {200, "application/json", big});
  s.answer("/undeclared", {200, "application/json", big, -2});
  for (const char* path : {"/declared", "/undeclared"}) {
    auto m = manifest_getir({s.url(path), s.url(path)}, "linux-x86_64");
    ASSERT_FALSE(m.ok()) << path;
    EXPECT_NE(m.error().find("larger than 1 MiB"), std::string::npos) << m.error();
  }
}

TEST(ManifestFetch, RefusesANonLoopbackHttpEndpoint) {
  auto m = manifest_getir({"http://indir.example/m", "http://indir2.example/m"}, "linux-x86_64");
  ASSERT_FALSE(m.ok());
  EXPECT_NE(m.error().find("not https"), std::string::npos) << m.error();
}

}  // namespace
}  // namespace lunvar
