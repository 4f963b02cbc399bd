// The loopback calls through the system's libcurl on macOS (libsoup beside WebKitGTK on Linux). Built and
// tested on Linux too, in curl_twin_tests.
#include "net/http.h"

#include <curl/curl.h>

#include <mutex>

#include "runtime/clock.h"

namespace lunvar {

namespace {
size_t collect(char* data, size_t size, size_t n, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * n);
  return size * n;
}

void init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How often a watched transfer looks at its clock and its stop when the network is quiet.
constexpr int kWatchStepMs = 10;
constexpr CURLcode kAbandoned = CURLE_ABORTED_BY_CALLBACK;
constexpr const char* kTimedOut = "zaman aşımı";
constexpr const char* kStopped = "istek durduruldu";

// Runs the transfer step by step, giving up when the request's clock reaches its time-out or its stop is
// requested.
CURLcode perform_watched(CURL* curl, const HttpRequest& req) {
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, curl);
  const bool timed = req.clock != nullptr && req.timeout.count() > 0;
  const auto deadline = timed ? req.clock->now() + req.timeout : Millis{0};
  CURLcode result = kAbandoned;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    int left = 0;
    bool done = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    if (req.stop.stop_requested() || (timed && req.clock->now() >= deadline)) {
      result = kAbandoned;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kWatchStepMs, nullptr);
  }
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return result;
}
}  // namespace

Result<HttpResponse> http_istek(const HttpRequest& req) {
  init_once();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return err("http istemcisi kurulamadı");
  HttpResponse resp;
  curl_slist* headers = nullptr;
  for (const auto& [k, v] : req.headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string satir = k;
    satir += v.empty() ? ";" : ": ";
    satir += v;
    headers = curl_slist_append(headers, satir.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  if (req.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.has_body ? req.body.c_str() : "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(req.has_body ? req.body.size() : 0));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resp.body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  const bool own_timeout = req.timeout.count() > 0 && req.clock == nullptr;
  if (own_timeout) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
  const bool watched = req.clock != nullptr || req.stop.stop_possible();
  const CURLcode rc = watched ? perform_watched(curl, req) : curl_easy_perform(curl);
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resp.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (rc == kAbandoned) return err(req.stop.stop_requested() ? kStopped : kTimedOut);
  if (rc != CURLE_OK) return err(curl_easy_strerror(rc));
  return resp;
}

}  // namespace lunvar
