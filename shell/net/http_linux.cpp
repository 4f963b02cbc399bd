// The loopback calls through libsoup. The desktop's web view already maps libsoup into the shell's process,
// so these calls load no HTTP or TLS library of their own (the macOS twin uses the system's libcurl).
// Each call runs in the calling thread on a session and main context of its own.
#include "net/http.h"

#include <libsoup/soup.h>

#include <chrono>

#include "net/own_session.h"
#include "runtime/clock.h"

namespace lunvar {

namespace {
// How often a watched call looks at its clock and its stop while the network is quiet.
constexpr guint kWatchStepMs = 10;
constexpr const char* kTimedOut = "zaman aşımı";
constexpr const char* kStopped = "istek durduruldu";

struct Outcome {
  bool done = false;
  GBytes* body = nullptr;
  GError* error = nullptr;
};

void on_done(GObject* session, GAsyncResult* result, gpointer data) {
  auto* o = static_cast<Outcome*>(data);
  o->body = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &o->error);
  o->done = true;
}

gboolean keep_ticking(gpointer) { return G_SOURCE_CONTINUE; }

// The moment the call gives up: on the request's clock when it has one, else on the steady clock.
class Deadline {
 public:
  explicit Deadline(const HttpRequest& req)
      : req_(req), timed_(req.timeout.count() > 0),
        clock_deadline_(timed_ && req.clock != nullptr ? req.clock->now() + req.timeout : Millis{0}),
        steady_deadline_(std::chrono::steady_clock::now() + req.timeout) {}
  bool passed() const {
    if (!timed_) return false;
    if (req_.clock != nullptr) return req_.clock->now() >= clock_deadline_;
    return std::chrono::steady_clock::now() >= steady_deadline_;
  }

 private:
  const HttpRequest& req_;
  bool timed_;
  Millis clock_deadline_;
  std::chrono::steady_clock::time_point steady_deadline_;
};

void fill_request(SoupMessage* msg, const HttpRequest& req) {
  if (req.method == "POST" || req.has_body) {
    // Always a body, if an empty one, so that the request carries its length.
    GBytes* body = g_bytes_new(req.body.data(), req.has_body ? req.body.size() : 0);
    soup_message_set_request_body_from_bytes(msg, nullptr, body);
    g_bytes_unref(body);
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(msg);
  for (const auto& [k, v] : req.headers) soup_message_headers_replace(headers, k.c_str(), v.c_str());
}
}  // namespace

Result<HttpResponse> http_istek(const HttpRequest& req) {
  const OwnSession own;
  SoupSession* session = own.get();
  GMainContext* context = own.context();
  SoupMessage* msg = soup_message_new(req.method.c_str(), req.url.c_str());
  Result<HttpResponse> result = err("geçersiz adres: " + req.url);
  if (msg != nullptr) {
    fill_request(msg, req);
    GCancellable* cancel = g_cancellable_new();
    Outcome outcome;
    const Deadline deadline(req);
    soup_session_send_and_read_async(session, msg, G_PRIORITY_DEFAULT, cancel, on_done, &outcome);
    const bool watched = req.timeout.count() > 0 || req.stop.stop_possible();
    GSource* tick = nullptr;
    if (watched) {
      tick = g_timeout_source_new(kWatchStepMs);
      g_source_set_callback(tick, keep_ticking, nullptr, nullptr);
      g_source_attach(tick, context);
    }
    const char* abandoned = nullptr;
    while (!outcome.done) {
      if (abandoned == nullptr) {
        if (req.stop.stop_requested()) abandoned = kStopped;
        else if (deadline.passed()) abandoned = kTimedOut;
        if (abandoned != nullptr) g_cancellable_cancel(cancel);
      }
      g_main_context_iteration(context, TRUE);
    }
    if (tick != nullptr) {
      g_source_destroy(tick);
      g_source_unref(tick);
    }
    if (outcome.error != nullptr) {
      result = err(abandoned != nullptr ? std::string(abandoned) : std::string(outcome.error->message));
      g_error_free(outcome.error);
    } else {
      HttpResponse resp;
      resp.status = static_cast<long>(soup_message_get_status(msg));
      gsize n = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(outcome.body, &n));
      if (n > 0) resp.body.assign(data, n);
      result = std::move(resp);
    }
    if (outcome.body != nullptr) g_bytes_unref(outcome.body);
    g_object_unref(cancel);
    g_object_unref(msg);
  }
  return result;
}

}  // namespace lunvar
