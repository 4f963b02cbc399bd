#include "update/settings.h"

#include "config/app_config.h"
#include "config/deployment.h"

namespace lunvar {

std::string platform_anahtari() {
#if defined(__APPLE__)
  const std::string os = "darwin";
#else
  const std::string os = "linux";
#endif
#if defined(__aarch64__) || defined(__arm64__)
  const std::string arch = "aarch64";
#else
  const std::string arch = "x86_64";
#endif
  return os + "-" + arch;
}

GuncellemeAyarlari guncelleme_ayarlari() {
  GuncellemeAyarlari s;
  s.endpoints = config::update_endpoints();
  s.pubkey = std::string(deployment::kUpdatePublicKey);
  s.platform = platform_anahtari();
  return s;
}

}  // namespace lunvar
