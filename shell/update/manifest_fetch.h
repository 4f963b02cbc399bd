#pragma once
// Fetches the release manifest: the first address, then the second on a transport error or a 5xx answer.
#include <array>
#include <optional>
#include <stop_token>
#include <string>

#include "runtime/result.h"
#include "update/manifest.h"
#include "update/stream_get.h"

namespace lunvar {

constexpr size_t kManifestMaxBytes = 1024 * 1024;

// nullopt: the server answered 204, there is no update. An error text: the check failed. A requested stop
// ends the check at once, the second address untried. Each transfer holds to `sinirlar`.
Result<std::optional<Manifest>> manifest_getir(const std::array<std::string, 2>& endpoints,
                                               const std::string& platform, std::stop_token stop = {},
                                               const AktarimSinirlari& sinirlar = {});

}  // namespace lunvar
