/*
 * Feeds bytes piecewise into libsodium's generic hash and yields one digest.
 */
#include "update/blake2b.h"

namespace lunvar {

// Unkeyed; the length set here must match the one bitir() passes.
Blake2bAkisi::Blake2bAkisi() { crypto_generichash_init(&state_, nullptr, 0, Blake2b512{}.size()); }

void Blake2bAkisi::ekle(const void* data, size_t n) {
  crypto_generichash_update(&state_, static_cast<const unsigned char*>(data), n);
}

Blake2b512 Blake2bAkisi::bitir() {
  Blake2b512 out{};
  crypto_generichash_final(&state_, out.data(), out.size());
  return out;
}

}  // namespace lunvar
