#include "app/tls_setup_deferral.h"

#include <cstdlib>

namespace lunvar {

namespace {
// GnuTLS's own switch: 1 leaves its set-up to an explicit call, which only a user of GnuTLS makes.
constexpr const char* kGnutlsDegiskeni = "GNUTLS_NO_IMPLICIT_INIT";
// Marks the switch as ours, so that a value the user set is never taken away from the children.
constexpr const char* kBizimDegisken = "LUNVAR_TLS_ERTELENDI";
}  // namespace

void tls_kurulumunu_ertele() {
  if (std::getenv(kGnutlsDegiskeni) != nullptr) return;
  ::setenv(kGnutlsDegiskeni, "1", 1);
  ::setenv(kBizimDegisken, "1", 1);
}

void tls_ertelemesini_geri_al() {
  if (std::getenv(kBizimDegisken) == nullptr) return;
  ::unsetenv(kBizimDegisken);
  ::unsetenv(kGnutlsDegiskeni);
}

}  // namespace lunvar
