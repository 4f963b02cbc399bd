#include <gtest/gtest.h>
#include <sodium.h>

#include "update/minisign.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::MinisignKey;
using testing::TempDir;

// The platform this build installs, as its signatures must name it.
constexpr const char* kPlatform = "linux-x86_64";

Blake2b512 blake(const std::string& bytes) {
  Blake2b512 h{};
  crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
  return h;
}

// Decodes a signature file's Base64, lets `edit` change its text, and encodes it again.
std::string edited(const std::string& sig_b64, const std::function<void(std::string&)>& edit) {
  std::string text(sig_b64.size(), '\0');
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), sig_b64.data(), sig_b64.size(),
                    nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
  text.resize(len);
  edit(text);
  return testing::b64(text);
}

std::string line(const std::string& text, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

class Minisign : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sodium_init() >= 0, true);
    key = MinisignKey::make(dir.path(), "imza");
    other = MinisignKey::make(dir.path(), "baska");
    ASSERT_TRUE(std::filesystem::exists(key.pub)) << "the minisign tool is needed";
    archive = dir.path() / "arsiv.tar.gz";
    testing::spit(archive, content);
  }

  Status check(const std::string& sig_b64, const std::string& data, const std::string& version,
               const AcikAnahtar* with = nullptr) {
    auto k = acik_anahtar_coz(key.config());
    if (!k) return err(k.error());
    auto s = imza_coz(sig_b64);
    if (!s) return err(s.error());
    return imza_dogrula(with ? *with : *k, *s, blake(data), version, kPlatform);
  }

  TempDir dir;
  MinisignKey key, other;
  std::filesystem::path archive;
  const std::string content = std::string("arşiv içeriği ") + std::string(1000, 'x');
};

TEST_F(Minisign, AcceptsAPrehashedSignatureBoundToTheVersion) {
  const auto sig = key.sign(archive, "timestamp:1\tfile:arsiv.tar.gz\tversion:1.2.176\tplatform:linux-x86_64");
  EXPECT_TRUE(check(sig, content, "1.2.176").ok()) << check(sig, content, "1.2.176").error();
  EXPECT_TRUE(check(sig, content, "v1.2.176").ok());
  EXPECT_TRUE(check(key.sign(archive, "version:v1.2.176 platform:linux-x86_64"), content, "1.2.176").ok());
}

TEST_F(Minisign, RefusalTable) {
  const auto good = key.sign(archive, "version:1.2.176 platform:linux-x86_64");
  auto other_key = acik_anahtar_coz(other.config());
  ASSERT_TRUE(other_key.ok());
  // The other key's bytes under our key id: the id matches, the signature does not.
  AcikAnahtar wrong_bytes = *acik_anahtar_coz(key.config());
  wrong_bytes.key = other_key->key;
  std::string tampered = content;
  tampered[10] ^= 1;
  struct Row {
    const char* name;
    std::string sig;
    std::string data;
    std::string version;
    const AcikAnahtar* key;
    const char* error;
  } rows[] = {
      {"one byte of the archive changed", good, tampered, "1.2.176", nullptr, "does not match its contents"},
      {"truncated archive", good, content.substr(0, content.size() - 1), "1.2.176", nullptr, "does not match"},
      {"signed by another key", other.sign(archive, "version:1.2.176 platform:linux-x86_64"), content, "1.2.176", nullptr,
       "key id mismatch"},
      {"wrong key with the same id", good, content, "1.2.176", &wrong_bytes, "does not match its contents"},
      {"key id changed in the signature",
       edited(good, [](std::string& t) {
         auto sigline = line(t, 1);
         std::string raw(100, '\0');
         size_t len = 0;
         sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), sigline.data(), sigline.size(),
                           nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
         raw.resize(len);
         raw[2] ^= 1;
         t.replace(t.find(sigline), sigline.size(), testing::b64(raw));
       }),
       content, "1.2.176", nullptr, "key id mismatch"},
      {"legacy signature", key.sign(archive, "version:1.2.176", true), content, "1.2.176", nullptr,
       "legacy (not prehashed)"},
      {"trusted comment changed",
       edited(good, [](std::string& t) { t.replace(t.find("version:1.2.176"), 15, "version:1.2.177"); }), content,
       "1.2.177", nullptr, "bad global signature"},
      {"trusted comment with another version", key.sign(archive, "version:1.2.175 platform:linux-x86_64"), content, "1.2.176", nullptr,
       "not for 1.2.176"},
      {"trusted comment without a version", key.sign(archive, "timestamp:1\tfile:arsiv.tar.gz"), content, "1.2.176",
       nullptr, "not for 1.2.176"},
      {"the same version's archive for another platform", key.sign(archive, "version:1.2.176 platform:darwin-x86_64"),
       content, "1.2.176", nullptr, "for platform \"darwin-x86_64\", not for linux-x86_64"},
      {"trusted comment without a platform (an older packer's)", key.sign(archive, "version:1.2.176"), content,
       "1.2.176", nullptr, "for platform \"\", not for linux-x86_64"},
      {"a platform that only begins like this one", key.sign(archive, "version:1.2.176 platform:linux-x86_64x"),
       content, "1.2.176", nullptr, "not for linux-x86_64"},
      {"not Base64", "%%%", content, "1.2.176", nullptr, "not valid Base64"},
      {"not a signature file", testing::b64("merhaba\n"), content, "1.2.176", nullptr, "not a minisign signature"},
  };
  for (const auto& r : rows) {
    const Status s = check(r.sig, r.data, r.version, r.key);
    ASSERT_FALSE(s.ok()) << r.name;
    EXPECT_NE(s.error().find(r.error), std::string::npos) << r.name << ": " << s.error();
  }
}

TEST_F(Minisign, PublicKeyForms) {
  EXPECT_TRUE(acik_anahtar_coz(key.config()).ok());
  EXPECT_EQ(key.config().size(), 152u);  // the configured form's length
  EXPECT_FALSE(acik_anahtar_coz("").ok());
  EXPECT_FALSE(acik_anahtar_coz(testing::b64("untrusted comment: x\nAAAA\n")).ok());
  EXPECT_FALSE(acik_anahtar_coz(testing::b64(testing::slurp(key.pub).substr(0, 40))).ok());
}

}  // namespace
}  // namespace lunvar
