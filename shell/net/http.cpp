/*
 * Performs one blocking HTTP exchange per call on a fresh libcurl handle. The options point into
 * the request and the local response, whose body grows piece by piece through a write callback.
 * The status is read only after a successful transfer, and the header list and handle are released
 * before either result is returned.
 */
#include "net/http.h"

#include <curl/curl.h>

#include <mutex>

namespace lunvar {

namespace {
size_t collect(char* data, size_t size, size_t n, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * n);
  // libcurl takes any count other than the bytes offered as a write error and ends the transfer.
  return size * n;
}

void init_once() {
  static std::once_flag once;
  // Simultaneous first calls wait here until the global set-up is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    headers = curl_slist_append(headers, (v.empty() ? k + ";" : k + ": " + v).c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  if (req.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.has_body ? req.body.c_str() : "");
    // The explicit size lets a body contain zero bytes; libcurl does not copy the body, so it must
    // stay unchanged until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(req.has_body ? req.body.size() : 0));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resp.body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  if (req.timeout.count() > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resp.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) return err(curl_easy_strerror(rc));
  return resp;
}

}  // namespace lunvar
