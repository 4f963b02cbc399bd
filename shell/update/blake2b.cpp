#include "update/blake2b.h"

#include <sodium.h>

#ifdef LUNVAR_BLAKE2B_LIBCRYPTO
#include <openssl/evp.h>
#endif

namespace lunvar {

struct Blake2bAkisi::Durum {
#ifdef LUNVAR_BLAKE2B_LIBCRYPTO
  // Null when libcrypto refused the digest (a restricted provider configuration): libsodium then serves.
  EVP_MD_CTX* ctx = nullptr;
  ~Durum() { EVP_MD_CTX_free(ctx); }
#endif
  crypto_generichash_state state;
};

Blake2bAkisi::Blake2bAkisi() : d_(std::make_unique<Durum>()) {
#ifdef LUNVAR_BLAKE2B_LIBCRYPTO
  d_->ctx = EVP_MD_CTX_new();
  if (d_->ctx != nullptr && EVP_DigestInit_ex(d_->ctx, EVP_blake2b512(), nullptr) == 1) return;
  EVP_MD_CTX_free(d_->ctx);
  d_->ctx = nullptr;
#endif
  crypto_generichash_init(&d_->state, nullptr, 0, Blake2b512{}.size());
}

Blake2bAkisi::~Blake2bAkisi() = default;

void Blake2bAkisi::ekle(const void* data, size_t n) {
#ifdef LUNVAR_BLAKE2B_LIBCRYPTO
  if (d_->ctx != nullptr) {
    EVP_DigestUpdate(d_->ctx, data, n);
    return;
  }
#endif
  crypto_generichash_update(&d_->state, static_cast<const unsigned char*>(data), n);
}

Blake2b512 Blake2bAkisi::bitir() {
  Blake2b512 out{};
#ifdef LUNVAR_BLAKE2B_LIBCRYPTO
  if (d_->ctx != nullptr) {
    unsigned int len = 0;
    EVP_DigestFinal_ex(d_->ctx, out.data(), &len);
    return out;
  }
#endif
  crypto_generichash_final(&d_->state, out.data(), out.size());
  return out;
}

}  // namespace lunvar
