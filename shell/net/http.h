#pragma once
// A small HTTP client for the core's loopback interface and the update download. A fresh client per call.
#include <chrono>
#include <map>
#include <stop_token>
#include <string>

#include "runtime/result.h"

namespace lunvar {

class Clock;

struct HttpResponse {
  long status = 0;
  std::string body;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
  bool has_body = false;
  // Zero: no time-out of its own.
  std::chrono::milliseconds timeout{0};
  // When set, the time-out is measured on this clock instead of by the transfer itself, so that a test's
  // virtual clock decides when a hanging request gives up.
  Clock* clock = nullptr;
  // A requested stop abandons the request (an error).
  std::stop_token stop;
};

// Any HTTP status is a response; only transport failures are errors (with curl's text).
Result<HttpResponse> http_istek(const HttpRequest& req);

}  // namespace lunvar
