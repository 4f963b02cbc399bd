// The updater's streaming GET through the system's libcurl on macOS (libsoup beside WebKitGTK on Linux).
// Built and tested on Linux too, in curl_twin_tests.
#include "update/stream_get.h"

#include <curl/curl.h>
#include <strings.h>

#include <memory>
#include <mutex>

namespace lunvar {

namespace {
constexpr long kMaxRedirects = 5;
// A large receive buffer: fewer reads and callbacks per archive; on our machines the receiving thread
// needs about half the processor time it needs with curl's 16 KiB default.
constexpr long kReceiveBuffer = 512 * 1024;

struct Transfer {
  const AkisIstegi* req = nullptr;
  AkisYaniti resp;
  CURL* curl = nullptr;
  bool headers_seen = false;
  std::string callback_error;
};

void init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header lines of every response (redirects included); only the last response's values are kept.
size_t on_header(char* data, size_t size, size_t n, void* p) {
  auto* t = static_cast<Transfer*>(p);
  std::string line(data, size * n);
  if (line.starts_with("HTTP/")) {
    t->resp.declared.reset();
    t->resp.content_type.clear();
  } else if (line.size() > 13 && ::strncasecmp(line.c_str(), "content-type:", 13) == 0) {
    std::string v = line.substr(13);
    const size_t b = v.find_first_not_of(" \t");
    const size_t e = v.find_last_not_of(" \t\r\n");
    t->resp.content_type = b == std::string::npos ? "" : v.substr(b, e - b + 1);
  }
  return size * n;
}

// Asked now and then while the transfer runs (also when nothing arrives): a stop abandons it.
int on_progress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(p)->req->stop.stop_requested() ? 1 : 0;
}

size_t on_body(char* data, size_t size, size_t n, void* p) {
  auto* t = static_cast<Transfer*>(p);
  if (!t->headers_seen) {
    t->headers_seen = true;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->resp.status);
    curl_off_t len = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
    if (len >= 0) t->resp.declared = static_cast<uint64_t>(len);
    if (t->req->on_headers) {
      if (auto ok = t->req->on_headers(t->resp); !ok) {
        t->callback_error = ok.error();
        return CURL_WRITEFUNC_ERROR;
      }
    }
  }
  if (t->req->on_block) {
    if (auto ok = t->req->on_block(data, size * n); !ok) {
      t->callback_error = ok.error();
      return CURL_WRITEFUNC_ERROR;
    }
  }
  return size * n;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
}  // namespace

Result<AkisYaniti> akis_get_surecte(const AkisIstegi& req) {
  init_once();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return err("could not create an HTTP client");
  Transfer t;
  t.req = &req;
  t.curl = curl.get();
  // The archive is hashed exactly as it travels: no content coding is asked for or undone.
  std::unique_ptr<curl_slist, ListFree> headers(curl_slist_append(nullptr, "Accept-Encoding: identity"));
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "morvena-lunvar-updater");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(req.stall_limit.count()));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (req.stop.stop_possible()) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode rc = curl_easy_perform(c);
  if (req.stop.stop_requested()) return err(kStreamStopped);
  if (!t.callback_error.empty()) return err(t.callback_error);
  if (rc != CURLE_OK) return err(curl_easy_strerror(rc));
  if (!t.headers_seen) {
    // An empty body: the status and headers were never looked at by on_body.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.resp.status);
    curl_off_t len = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
    if (len >= 0) t.resp.declared = static_cast<uint64_t>(len);
    if (req.on_headers) {
      if (auto ok = req.on_headers(t.resp); !ok) return err(ok.error());
    }
  }
  return t.resp;
}

}  // namespace lunvar
