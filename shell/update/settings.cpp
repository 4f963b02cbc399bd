#include "update/settings.h"

#include <cstdlib>

#include "config/app_config.h"
#include "config/deployment.h"
#include "update/url_parts.h"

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

namespace {
// The reserved domain of the build's placeholder hosts.
constexpr std::string_view kYerTutucuAlan = ".invalid";

bool placeholder_host(const std::string& endpoint) {
  const auto parts = url_parcala(endpoint);
  return !parts || parts->host.ends_with(kYerTutucuAlan);
}
}  // namespace

bool test_kapisi_acik() {
#ifdef LUNVAR_TEST_HOOK
  return true;
#else
  return false;
#endif
}

std::optional<std::string> guncelleme_kapali_mi(const GuncellemeAyarlari& ayarlar) {
  bool any_host = false;
  for (const auto& e : ayarlar.endpoints) any_host = any_host || !placeholder_host(e);
  if (!any_host) return std::string("bu yapıda güncelleme adresi yapılandırılmamış");
  return std::nullopt;
}

GuncellemeAyarlari guncelleme_ayarlari() {
  GuncellemeAyarlari s;
  s.endpoints = config::update_endpoints();
  s.pubkey = std::string(deployment::kUpdatePublicKey);
  s.platform = platform_anahtari();
#ifdef LUNVAR_TEST_HOOK
  // Test builds only: the update tests serve their feed on loopback and make their signing key when they
  // run, so both come from the environment. A normal build has no such door.
  if (const char* host = std::getenv("LUNVAR_TEST_UPDATE_HOST"); host != nullptr && *host != '\0') {  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread
    s.endpoints = {std::string(host) + std::string(config::kUpdateManifestPath),
                   std::string(host) + std::string(config::kUpdateManifestPath)};
  }
  if (const char* key = std::getenv("LUNVAR_TEST_UPDATE_PUBKEY"); key != nullptr && *key != '\0') s.pubkey = key;  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread
#endif
  return s;
}

}  // namespace lunvar
