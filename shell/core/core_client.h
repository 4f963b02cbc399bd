#pragma once
// The shell's side of the core's loopback interface: the health request and the notices it sends.
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace lunvar {

class Clock;

constexpr std::chrono::milliseconds kCoreCallTimeout{3000};

// GET /health with a 3-second time-out; the body is parsed as JSON whatever the status. A transport or
// parse failure is an error text (no answer). With `saat`, the time-out runs on that clock (the shell's
// own, virtual in tests); a requested `stop` abandons the call.
Result<nlohmann::json> core_health(Clock* saat = nullptr, std::stop_token stop = {});
// The reply's `pair_token` when it is a string, else "".
std::string pair_token_of(const nlohmann::json& health);
// POST <path> to the core with X-MRV-Pair. `body` (JSON) is sent when present. A zero time-out means none.
// The answer is ignored by every caller; the result only tells whether it arrived. `saat` and `stop` as
// for core_health.
Status core_bildir(const std::string& path, const std::string& pair_token,
                   const std::optional<nlohmann::json>& body = std::nullopt,
                   std::chrono::milliseconds timeout = kCoreCallTimeout, Clock* saat = nullptr,
                   std::stop_token stop = {});

}  // namespace lunvar
