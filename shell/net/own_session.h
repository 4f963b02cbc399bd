#pragma once
// Linux only: what the libsoup transports (net/http_linux.cpp, update/stream_get_linux.cpp) share.
#ifdef __linux__
#include <libsoup/soup.h>

namespace lunvar {

// A libsoup session of one call's own, on a main context of its own that is the calling thread's default
// while the session lives: no call waits for the desktop's main loop, and nothing of one call outlives it.
// The session goes straight to the address (no proxy), undoes no content coding and has no time-outs of its
// own; the caller sets its limits.
class OwnSession {
 public:
  explicit OwnSession(const char* user_agent = nullptr) : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
    session_ = soup_session_new_with_options("proxy-resolver", nullptr, "timeout", 0u, "idle-timeout", 0u,
                                             "user-agent", user_agent, nullptr);
    soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
  }
  ~OwnSession() {
    g_object_unref(session_);
    // What the session left to finish (its connection's closing) runs here, not in some later call.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  OwnSession(const OwnSession&) = delete;
  OwnSession& operator=(const OwnSession&) = delete;

  SoupSession* get() const { return session_; }
  GMainContext* context() const { return context_; }

 private:
  GMainContext* context_;
  SoupSession* session_ = nullptr;
};

}  // namespace lunvar
#endif
