#pragma once
// A streaming GET for the updater: the body is handed over block by block as it arrives, never collected
// here. No transparent decompression, no proxy, redirects only to https.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "runtime/result.h"

namespace lunvar {

struct AkisYaniti {
  long status = 0;
  // Content-Length, when the response declared one.
  std::optional<uint64_t> declared;
  std::string content_type;
};

struct AkisIstegi {
  std::string url;
  // Called once, when the headers are in and before the first block; an error text aborts the transfer.
  std::function<Status(const AkisYaniti&)> on_headers;
  // Called for every block of the body; an error text aborts the transfer.
  std::function<Status(const char* data, size_t n)> on_block;
  std::chrono::milliseconds connect_timeout{15000};
  // The transfer is abandoned when fewer than 1 byte per second arrive for this long.
  std::chrono::seconds stall_limit{60};
  // A requested stop abandons the transfer at once (the error kStreamStopped): the shell is quitting.
  std::stop_token stop;
};

constexpr const char* kStreamStopped = "the transfer was stopped";

// The response's status and headers. A transport error, or an error returned by a callback, is an error
// text; any HTTP status is a response (the callbacks see only 2xx bodies when they check the status).
Result<AkisYaniti> akis_get(const AkisIstegi& req);

}  // namespace lunvar
