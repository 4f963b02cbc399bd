// The updater's streaming GET through libsoup, the HTTP library the desktop's web view already maps into the
// shell (the macOS twin uses the system's libcurl). Blocking reads in the calling thread, on a session and main
// context of its own; a small watcher gives up on a connection that is not made in time or a body that stops
// arriving.
#include "update/stream_get.h"

#include <libsoup/soup.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "net/own_session.h"
#include "update/log_value.h"

namespace lunvar {

namespace {
constexpr int kMaxRedirects = 5;
// One read asks for up to this much; loopback hands over what its socket holds.
constexpr size_t kReadSize = 1024 * 1024;
constexpr auto kWatchStep = std::chrono::milliseconds(250);
constexpr const char* kUserAgent = "morvena-lunvar-updater";

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Cancels the transfer when the connection is not made within the connect limit, or, once it is, when less
// than the least rate arrived on average over a stall window, and in any case at the transfer's longest time.
// The transfer's thread counts what arrives; the watcher only reads it.
class Watcher {
 public:
  Watcher(const AkisIstegi& req, GCancellable* cancel) : req_(req), cancel_(cancel), start_ns_(now_ns()) {
    new_connection();
    thread_ = std::jthread([this](std::stop_token stop) { watch(stop); });
  }
  ~Watcher() {
    thread_.request_stop();
    thread_.join();
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  void new_connection() {
    connected_ = false;
    since_ns_ = now_ns();
  }
  void connected() {
    window_bytes_ = bytes_.load();
    since_ns_ = now_ns();
    connected_ = true;
  }
  void progress(size_t n) { bytes_ += n; }
  // Why the watcher gave up, or empty.
  std::string reason() {
    std::lock_guard lock(mu_);
    return reason_;
  }

 private:
  void watch(std::stop_token stop) {
    std::unique_lock lock(mu_);
    while (!cv_.wait_for(lock, stop, kWatchStep, [] { return false; }) && !stop.stop_requested()) {
      const int64_t now = now_ns();
      const auto window = std::chrono::nanoseconds(now - since_ns_.load());
      const bool up = connected_.load();
      if (aktarim_suresi_doldu(std::chrono::nanoseconds(now - start_ns_), req_.sinirlar)) {
        reason_ = uzun_aktarim_metni(req_.sinirlar);
      } else if (!up && window >= req_.connect_timeout) {
        reason_ = "no connection to the update server within " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(req_.connect_timeout).count()) +
                  " s";
      } else if (up && window >= req_.sinirlar.durgunluk_penceresi) {
        // One stall window has passed: judged by what it brought on average, not by its last byte.
        const uint64_t now_bytes = bytes_.load();
        if (!aktarim_durgun_mu(now_bytes - window_bytes_, window, req_.sinirlar)) {
          window_bytes_ = now_bytes;
          since_ns_ = now;
          continue;
        }
        reason_ = durgun_aktarim_metni(req_.sinirlar);
      } else {
        continue;
      }
      g_cancellable_cancel(cancel_);
      return;
    }
  }

  const AkisIstegi& req_;
  GCancellable* cancel_;
  const int64_t start_ns_;
  std::atomic<bool> connected_{false};
  std::atomic<int64_t> since_ns_{0};
  std::atomic<uint64_t> bytes_{0};
  std::atomic<uint64_t> window_bytes_{0};
  std::mutex mu_;
  std::condition_variable_any cv_;
  std::string reason_;
  std::jthread thread_;
};

void on_network_event(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer data) {
  if (event == G_SOCKET_CLIENT_COMPLETE) static_cast<Watcher*>(data)->connected();
}

bool is_redirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The next address of a redirect, resolved against the current one; only https is followed.
Result<std::string> redirect_target(SoupMessage* msg) {
  const char* location = soup_message_headers_get_one(soup_message_get_response_headers(msg), "Location");
  if (location == nullptr) return err("a redirect without a Location");
  GError* error = nullptr;
  GUri* next = g_uri_parse_relative(soup_message_get_uri(msg), location,
                                    static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &error);
  if (next == nullptr) {
    std::string text = std::string("a redirect to an unusable address: ") + error->message;
    g_error_free(error);
    return err(text);
  }
  const bool https = g_ascii_strcasecmp(g_uri_get_scheme(next), "https") == 0;
  char* text = g_uri_to_string(next);
  std::string target(text);
  g_free(text);
  g_uri_unref(next);
  if (!https) return err("a redirect to a non-https address is not followed: " + gunluk_adresi(target));
  return target;
}

AkisYaniti response_of(SoupMessage* msg) {
  AkisYaniti resp;
  resp.status = static_cast<long>(soup_message_get_status(msg));
  SoupMessageHeaders* headers = soup_message_get_response_headers(msg);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    resp.declared = static_cast<uint64_t>(soup_message_headers_get_content_length(headers));
  }
  if (const char* type = soup_message_headers_get_one(headers, "Content-Type")) resp.content_type = type;
  return resp;
}

std::string error_text(GError* error, Watcher& watcher) {
  std::string why = watcher.reason();
  if (why.empty()) why = error->message;
  g_error_free(error);
  return why;
}

// Sends one request; hands over its body unless it is a redirect, whose next address it returns instead.
Result<std::optional<std::string>> one_hop(SoupSession* session, const std::string& url, const AkisIstegi& req,
                                           GCancellable* cancel, Watcher& watcher, AkisYaniti& resp,
                                           std::vector<char>& buffer) {
  SoupMessage* msg = soup_message_new("GET", url.c_str());
  if (msg == nullptr) return err("not a usable address: " + gunluk_adresi(url));
  soup_message_add_flags(msg, SOUP_MESSAGE_NO_REDIRECT);
  // The archive is hashed exactly as it travels: no content coding is asked for or undone.
  soup_message_headers_replace(soup_message_get_request_headers(msg), "Accept-Encoding", "identity");
  g_signal_connect(msg, "network-event", G_CALLBACK(on_network_event), &watcher);
  watcher.new_connection();
  GError* error = nullptr;
  GInputStream* body = soup_session_send(session, msg, cancel, &error);
  Result<std::optional<std::string>> outcome = std::optional<std::string>();
  if (body == nullptr) {
    outcome = err(error_text(error, watcher));
  } else if (is_redirect(soup_message_get_status(msg))) {
    auto next = redirect_target(msg);
    if (next) outcome = std::optional<std::string>(*next);
    else outcome = err(next.error());
  } else {
    resp = response_of(msg);
    Status handed = req.on_headers ? req.on_headers(resp) : Status{};
    uint64_t received = 0;
    while (handed) {
      const gssize n = g_input_stream_read(body, buffer.data(), buffer.size(), cancel, &error);
      if (n < 0) {
        handed = err(error_text(error, watcher));
        break;
      }
      if (n == 0) {
        // The body's stream ends quietly when the server closes early; a short body is still an error.
        if (resp.declared && received < *resp.declared) {
          handed = err("a partial body: the connection closed after " + std::to_string(received) + " of " +
                       std::to_string(*resp.declared) + " bytes");
        }
        break;
      }
      received += static_cast<uint64_t>(n);
      watcher.progress(static_cast<size_t>(n));
      if (req.on_block) handed = req.on_block(buffer.data(), static_cast<size_t>(n));
    }
    if (!handed) outcome = err(handed.error());
  }
  if (body != nullptr) {
    g_input_stream_close(body, nullptr, nullptr);
    g_object_unref(body);
  }
  g_signal_handlers_disconnect_by_data(msg, &watcher);
  g_object_unref(msg);
  return outcome;
}
}  // namespace

Result<AkisYaniti> akis_get_surecte(const AkisIstegi& req) {
  // No time-outs but the watcher's.
  const OwnSession own(kUserAgent);
  SoupSession* session = own.get();
  GCancellable* cancel = g_cancellable_new();
  std::vector<char> buffer(kReadSize);
  Result<AkisYaniti> result = err("too many redirects");
  {
    std::stop_callback on_stop(req.stop, [cancel] { g_cancellable_cancel(cancel); });
    Watcher watcher(req, cancel);
    std::string url = req.url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
      AkisYaniti resp;
      auto sent = one_hop(session, url, req, cancel, watcher, resp, buffer);
      if (!sent) {
        result = err(sent.error());
        break;
      }
      if (!sent->has_value()) {
        result = resp;
        break;
      }
      url = **sent;
    }
  }
  if (!result && req.stop.stop_requested()) result = err(kStreamStopped);
  g_object_unref(cancel);
  return result;
}

}  // namespace lunvar
