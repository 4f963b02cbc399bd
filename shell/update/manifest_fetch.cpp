/*
 * Gets the manifest text from the configured addresses and turns it into at most one offered
 * Manifest. fetch gathers one answer in memory whatever its status, and manifest_getir decides
 * whether that outcome moves on to the next address or ends the check. An answer such as 404, or a
 * body that manifest_coz refuses, ends it.
 */
#include "update/manifest_fetch.h"

#include "update/address_policy.h"
#include "update/log_value.h"
#include "update/stream_get.h"

namespace lunvar {

namespace {
constexpr long kNoContent = 204;

struct Fetched {
  long status = 0;
  std::string body;
};

Result<Fetched> fetch(const std::string& url, std::stop_token stop, const AktarimSinirlari& sinirlar) {
  if (!guncelleme_adresi_kabul(url)) return err("the manifest address is not https: " + gunluk_adresi(url));
  Fetched f;
  AkisIstegi req;
  req.url = url;
  req.stop = std::move(stop);
  req.sinirlar = sinirlar;
  req.on_headers = [](const AkisYaniti& r) -> Status {
    if (r.declared && *r.declared > kManifestMaxBytes) return err("the manifest is larger than 1 MiB");
    return {};
  };
  req.on_block = [&f](const char* data, size_t n) -> Status {
    // Counts what really arrives, since a declared length may be absent. The test precedes the
    // append, so with 1048570 bytes held a block of 10 is refused and the body never passes
    // 1048576.
    if (f.body.size() + n > kManifestMaxBytes) return err("the manifest is larger than 1 MiB");
    f.body.append(data, n);
    return {};
  };
  auto resp = akis_get(req);
  if (!resp) return err(resp.error());
  f.status = resp->status;
  return f;
}
}  // namespace

Result<std::optional<Manifest>> manifest_getir(const std::array<std::string, 2>& endpoints,
                                               const std::string& platform, std::stop_token stop,
                                               const AktarimSinirlari& sinirlar) {
  std::string last_error;
  for (const auto& url : endpoints) {
    auto got = fetch(url, stop, sinirlar);
    // Must precede the next test, which would take a stopped transfer for a failed host.
    if (!got && stop.stop_requested()) return err(got.error());
    if (!got) {
      last_error = got.error();
      continue;  // a transport error: the next host may answer
    }
    if (got->status >= 500) {
      last_error = "the update server answered with status " + std::to_string(got->status);
      continue;
    }
    if (got->status == kNoContent) return std::optional<Manifest>();
    if (got->status < 200 || got->status > 299) {
      return err("the update server answered with status " + std::to_string(got->status));
    }
    auto m = manifest_coz(got->body, platform);
    if (!m) return err(m.error());
    return std::optional<Manifest>(std::move(*m));
  }
  return err(last_error);
}

}  // namespace lunvar
