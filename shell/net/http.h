#pragma once
// A small HTTP client for the core's loopback interface and the update download. A fresh client per call.
#include <chrono>
#include <map>
#include <string>

#include "runtime/result.h"

namespace lunvar {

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
};

// Any HTTP status is a response; only transport failures are errors (with curl's text).
Result<HttpResponse> http_istek(const HttpRequest& req);

}  // namespace lunvar
