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

// The protocol sets as bit masks, for a libcurl older than the text options (7.85).
constexpr long kHttpOrHttps = CURLPROTO_HTTP | CURLPROTO_HTTPS;
constexpr long kHttpsOnly = CURLPROTO_HTTPS;

// Sets options until one fails, and keeps the first failure.
class Options {
 public:
  explicit Options(CURL* c) : c_(c) {}
  template <class V>
  void set(CURLoption option, V value) {
    if (rc_ == CURLE_OK) rc_ = curl_easy_setopt(c_, option, value);
  }
  // The text form where libcurl knows it, else the bit mask it replaced.
  void protocols(CURLoption text_option, const char* text, long mask) {
    if (rc_ != CURLE_OK) return;
    rc_ = curl_easy_setopt(c_, text_option, text);
    if (rc_ != CURLE_UNKNOWN_OPTION) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const CURLoption mask_option = text_option == CURLOPT_PROTOCOLS_STR ? CURLOPT_PROTOCOLS : CURLOPT_REDIR_PROTOCOLS;
#pragma GCC diagnostic pop
    rc_ = curl_easy_setopt(c_, mask_option, mask);
  }
  bool ok() const { return rc_ == CURLE_OK; }
  std::string error() const {
    return std::string("the HTTP library refused a transfer setting: ") + curl_easy_strerror(rc_);
  }

 private:
  CURL* c_;
  CURLcode rc_ = CURLE_OK;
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
  // Every option is checked: a transfer with an option silently missing (a redirect to http followed, no
  // stall limit) is not made at all.
  Options o(c);
  o.set(CURLOPT_URL, req.url.c_str());
  o.set(CURLOPT_HTTPHEADER, headers.get());
  o.protocols(CURLOPT_PROTOCOLS_STR, "http,https", kHttpOrHttps);
  o.set(CURLOPT_FOLLOWLOCATION, 1L);
  o.set(CURLOPT_MAXREDIRS, kMaxRedirects);
  o.protocols(CURLOPT_REDIR_PROTOCOLS_STR, "https", kHttpsOnly);
  o.set(CURLOPT_NOSIGNAL, 1L);
  o.set(CURLOPT_BUFFERSIZE, kReceiveBuffer);
  o.set(CURLOPT_NOPROXY, "*");
  o.set(CURLOPT_USERAGENT, "morvena-lunvar-updater");
  o.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.connect_timeout.count()));
  o.set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(req.sinirlar.en_az_hiz));
  o.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(req.sinirlar.durgunluk_penceresi.count()));
  o.set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::chrono::milliseconds(req.sinirlar.en_uzun_sure).count()));
  o.set(CURLOPT_HEADERFUNCTION, on_header);
  o.set(CURLOPT_HEADERDATA, &t);
  o.set(CURLOPT_WRITEFUNCTION, on_body);
  o.set(CURLOPT_WRITEDATA, &t);
  if (req.stop.stop_possible()) {
    o.set(CURLOPT_XFERINFOFUNCTION, on_progress);
    o.set(CURLOPT_XFERINFODATA, &t);
    o.set(CURLOPT_NOPROGRESS, 0L);
  }
  if (!o.ok()) return err(o.error());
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
