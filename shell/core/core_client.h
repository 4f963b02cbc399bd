#pragma once
// The shell's side of the core's loopback interface: the health request and the notices it sends.
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace lunvar {

constexpr std::chrono::milliseconds kCoreCallTimeout{3000};

// GET /health with a 3-second time-out; the body is parsed as JSON whatever the status. A transport or
// parse failure is an error text (no answer).
Result<nlohmann::json> core_health();
// The reply's `pair_token` when it is a string, else "".
std::string pair_token_of(const nlohmann::json& health);
// POST <path> to the core with X-MRV-Pair. `body` (JSON) is sent when present. A zero time-out means none.
// The answer is ignored by every caller; the result only tells whether it arrived.
Status core_bildir(const std::string& path, const std::string& pair_token,
                   const std::optional<nlohmann::json>& body = std::nullopt,
                   std::chrono::milliseconds timeout = kCoreCallTimeout);

}  // namespace lunvar
