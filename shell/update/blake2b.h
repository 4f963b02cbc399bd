#pragma once
// BLAKE2b-512 over a stream of bytes, as the prehashed signature needs it, from libsodium (linked anyway for
// the signature). libcrypto's implementation is no faster on our machines, and once loaded it can never be
// unloaded (it is linked to stay), so it would cost the shell most of a megabyte for its whole life.
#include <cstddef>

#include <sodium.h>

#include "update/minisign.h"

namespace lunvar {

class Blake2bAkisi {
 public:
  Blake2bAkisi();

  void ekle(const void* data, size_t n);
  // The digest of everything added; the stream is finished afterwards.
  Blake2b512 bitir();

 private:
  crypto_generichash_state state_{};
};

}  // namespace lunvar
