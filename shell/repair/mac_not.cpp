#include "repair/mac_not.h"

#include <mutex>

namespace lunvar {

namespace {
std::mutex mac_not_mu;
std::string MAC_NOT;  // guarded by mac_not_mu; held only for a copy or a store
}  // namespace

void mac_not_yaz(std::string metin) {
  std::lock_guard lock(mac_not_mu);
  MAC_NOT = std::move(metin);
}

std::string mac_not() {
  std::lock_guard lock(mac_not_mu);
  return MAC_NOT;
}

namespace testing_only {
void mac_not_sifirla() { mac_not_yaz({}); }
}  // namespace testing_only

}  // namespace lunvar
