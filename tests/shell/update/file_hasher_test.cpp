#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "update/file_hasher.h"

#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::blake2b_reference;

class FileHasher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    fd = ::fileno(file);
  }
  void TearDown() override { std::fclose(file); }
  void append(const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    written += bytes.size();
  }
  std::FILE* file = nullptr;
  int fd = -1;
  uint64_t written = 0;
};

// Announced piece by piece as the file grows, with pauses in between or none: the digest is of the whole file.
TEST_F(FileHasher, HashesWhatWasWrittenAsItIsAnnounced) {
  std::string data(3 * 1024 * 1024 + 17, '\0');
  randombytes_buf(data.data(), data.size());
  DosyaOzetleyici h(fd);
  for (size_t at = 0; at < data.size(); at += 700 * 1024) {
    append(data.substr(at, 700 * 1024));
    h.yazildi(written);
  }
  auto got = h.bitir();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, blake2b_reference(data));
}

TEST_F(FileHasher, OnlyTheAnnouncedPrefixCounts) {
  append("announced");
  DosyaOzetleyici h(fd);
  h.yazildi(written);
  append(" and not announced");
  auto got = h.bitir();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, blake2b_reference("announced"));
}

TEST_F(FileHasher, NothingAnnouncedIsTheEmptyDigest) {
  DosyaOzetleyici h(fd);
  auto got = h.bitir();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, blake2b_reference(""));
}

// A length the file does not have is an error, never a digest of fewer bytes.
TEST_F(FileHasher, AFileShorterThanAnnouncedIsAnError) {
  append("short");
  DosyaOzetleyici h(fd);
  h.yazildi(written + 100);
  auto got = h.bitir();
  ASSERT_FALSE(got.ok());
  EXPECT_NE(got.error().find("shorter"), std::string::npos) << got.error();
}

}  // namespace
}  // namespace lunvar
