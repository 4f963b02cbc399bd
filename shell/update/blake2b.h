#pragma once
// BLAKE2b-512 over a stream of bytes, as the prehashed signature needs it. Where the system's libcrypto is
// present its implementation is used: on our machines it hashes about twice as fast as libsodium's, and
// hashing is the slowest step of an update download. Elsewhere libsodium computes the same function.
#include <cstddef>
#include <memory>

#include "update/minisign.h"

namespace lunvar {

class Blake2bAkisi {
 public:
  Blake2bAkisi();
  ~Blake2bAkisi();
  Blake2bAkisi(const Blake2bAkisi&) = delete;
  Blake2bAkisi& operator=(const Blake2bAkisi&) = delete;

  void ekle(const void* data, size_t n);
  // The digest of everything added; the stream is finished afterwards.
  Blake2b512 bitir();

 private:
  struct Durum;
  std::unique_ptr<Durum> d_;
};

}  // namespace lunvar
