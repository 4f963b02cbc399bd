#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "update/blake2b.h"

#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::blake2b_reference;

Blake2b512 streamed(const std::string& data, size_t piece) {
  Blake2bAkisi h;
  for (size_t at = 0; at < data.size(); at += piece) h.ekle(data.data() + at, std::min(piece, data.size() - at));
  return h.bitir();
}

// The stream gives libsodium's unkeyed 64-byte BLAKE2b, the digest minisign signs, whatever the pieces.
TEST(Blake2b, MatchesTheSignaturesDigestForAnyCutOfTheInput) {
  ASSERT_GE(sodium_init(), 0);
  // Lengths around the 128-byte compression block, and one large enough for many of them.
  for (size_t size : {0u, 1u, 127u, 128u, 129u, 256u, 1000003u}) {
    std::string data(size, '\0');
    randombytes_buf(data.data(), data.size());
    for (size_t piece : {1u, 128u, 4096u, 1u << 20}) {
      if (piece == 1 && size > 4096) continue;
      EXPECT_EQ(streamed(data, piece), blake2b_reference(data)) << size << " bytes in pieces of " << piece;
    }
  }
}

TEST(Blake2b, KnownDigestOfTheEmptyInput) {
  Blake2bAkisi h;
  const Blake2b512 d = h.bitir();
  // BLAKE2b-512 of the empty string begins 786a02f7 42015903.
  EXPECT_EQ((std::vector<uint8_t>(d.begin(), d.begin() + 8)),
            (std::vector<uint8_t>{0x78, 0x6a, 0x02, 0xf7, 0x42, 0x01, 0x59, 0x03}));
}

}  // namespace
}  // namespace lunvar
