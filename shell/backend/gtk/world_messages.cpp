/*
 * Carries a script message from the page to the window's handler and brings one reply back.
 * on_world_message turns away messages for a gone window or over the in-flight limit, copies what
 * the handler needs and spawns a task; handle runs the handler there and posts its result to the
 * main thread, where WorldAnswer completes the engine's reply. WindowLife is the state these steps
 * share, and it can outlive the window. connect_world_messages must run before messages can
 * arrive, and end_world_messages makes later answers fail as gone.
 */
#include "backend/gtk/world_messages.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/main_thread.h"
#include "backend/gtk/web_window.h"
#include "backend/shared/startup_scripts.h"
#include "backend/shared/world_messages.h"

namespace lunvar::gtk {

namespace {
constexpr const char* kStatusKey = "status";
constexpr const char* kBodyKey = "govde";

// The answer to one message, given once, on the main thread: the handler's reply while the document that
// asked is still shown, else the "gone" error. Also when the answer never comes (the task never ran), the
// message leaves the window's count and the engine's reply is completed.
class WorldAnswer {
 public:
  // Takes its own references on the reply and the context, since both are needed after the signal
  // handler has returned; finish releases them.
  WorldAnswer(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<WindowLife> life)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        life_(std::move(life)),
        document_(life_->document) {}
  WorldAnswer(const WorldAnswer&) = delete;
  WorldAnswer& operator=(const WorldAnswer&) = delete;
  // The last owner may be a worker dropping its task, so the fields are copied out: the posted
  // closure runs after this object is gone and must not touch it.
  ~WorldAnswer() {
    if (done_) return;
    auto* reply = reply_;
    auto* context = context_;
    auto life = life_;
    auto finish_here = [reply, context, life] { finish(reply, context, *life, std::nullopt); };
    if (on_main_thread()) finish_here();
    else post_to_main(finish_here);
  }

  // Main thread.
  void give(WorldReply r) {
    done_ = true;
    // A message asked at document 3 and answered when the counter is 4 gets the gone error, so a
    // new page never receives the old page's reply.
    const bool same_document = life_->alive && life_->document == document_;
    finish(reply_, context_, *life_, same_document ? std::optional<WorldReply>(std::move(r)) : std::nullopt);
  }

 private:
  static void finish(WebKitScriptMessageReply* reply, JSCContext* context, WindowLife& life,
                     std::optional<WorldReply> r) {
    --life.in_flight;
    if (!r) {
      webkit_script_message_reply_return_error_message(reply, backend::kWorldMessageGone);
    } else if (r->status == 0) {
      // Status 0 means the handler has no response to give, so the promise rejects with its error
      // text.
      webkit_script_message_reply_return_error_message(reply, r->error.c_str());
    } else {
      JSCValue* object = reply_object(context, *r);
      webkit_script_message_reply_return_value(reply, object);
      g_object_unref(object);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  // {status, govde}; the engine reads the body's bytes in place (a large list is megabytes).
  static JSCValue* reply_object(JSCContext* context, const WorldReply& r) {
    JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
    JSCValue* status = jsc_value_new_number(context, r.status);
    jsc_value_object_set_property(object, kStatusKey, status);
    g_object_unref(status);
    // The bytes are neither copied nor freed by GBytes, so `r` must stay alive while they are
    // used.
    GBytes* bytes = g_bytes_new_static(r.body.data(), r.body.size());
    JSCValue* text = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    jsc_value_object_set_property(object, kBodyKey, text);
    g_object_unref(text);
    return object;
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::shared_ptr<WindowLife> life_;
  // Must stay declared after life_: its initializer reads life_->document, and members are
  // initialized in declaration order.
  uint64_t document_;
  bool done_ = false;
};

struct HandlerData {
  GtkApp* app;
  // Weak, so the signal connection does not keep the window's state alive.
  std::weak_ptr<WindowLife> life;
};

void free_handler_data(gpointer data, GClosure*) { delete static_cast<HandlerData*>(data); }

const WebWindow* window_of(GtkApp& app, const std::shared_ptr<WindowLife>& life) {
  for (const WebWindow* w : app.windows()) {
    if (w->life == life) return w;
  }
  return nullptr;
}

// Runs the handler on the task; a stop of the app or of the window stops it.
void handle(const std::shared_ptr<WindowLife>& life, const std::shared_ptr<WorldAnswer>& answer,
            const WorldMessage& msg, const std::stop_token& app_stop) {
  // Declared before the two callbacks so that it is destroyed after them. If either source has
  // already stopped, its callback runs at once and the handler starts with a stopped token.
  std::stop_source call;
  const std::stop_callback on_app(app_stop, [&call] { call.request_stop(); });
  const std::stop_callback on_window(life->stop.get_token(), [&call] { call.request_stop(); });
  WorldReply r = life->handler(msg, call.get_token());
  post_to_main([answer, r = std::move(r)]() mutable { answer->give(std::move(r)); });
}

gboolean on_world_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data) {
  auto* handler = static_cast<HandlerData*>(data);
  const auto life = handler->life.lock();
  // Both checks matter: a running task can keep the life object around after the window has ended.
  const WebWindow* w = life && life->alive ? window_of(*handler->app, life) : nullptr;
  if (w == nullptr) {
    webkit_script_message_reply_return_error_message(reply, backend::kWorldMessageGone);
    return TRUE;
  }
  if (!backend::world_message_accepted(life->in_flight)) {
    webkit_script_message_reply_return_error_message(reply, backend::kTooManyWorldMessages);
    return TRUE;
  }
  WorldMessage msg;
  gchar* json = jsc_value_to_json(value, 0);
  if (json != nullptr) msg.json = json;
  g_free(json);
  const char* uri = webkit_web_view_get_uri(w->view);
  msg.page_url = uri != nullptr ? uri : "";
  msg.main_frame = true;  // the world's script runs in the top frame only (backend/shared/startup_scripts.h)
  handler->app->observe("world-message", {{"label", w->label}, {"uri", msg.page_url}});
  // Counted just before the WorldAnswer exists; its finish takes the count back once, whether an
  // answer is given or the task is dropped.
  ++life->in_flight;
  auto answer = std::make_shared<WorldAnswer>(reply, jsc_value_get_context(value), life);
  handler->app->spawn_task([life, answer, msg = std::move(msg)](std::stop_token stop) {
    handle(life, answer, msg, stop);
  });
  return TRUE;
}
}  // namespace

void connect_world_messages(GtkApp& app, WebWindow& w, WebKitUserContentManager* content, const WindowDesc& desc) {
  if (desc.world_message_name.empty() || !desc.world_messages) return;
  // Set before the name is registered, because workers later read it without a lock.
  w.life->handler = desc.world_messages;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, desc.world_message_name.c_str(),
                                                                         backend::kExternalWorld);
  const std::string signal = "script-message-with-reply-received::" + desc.world_message_name;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_world_message), new HandlerData{&app, w.life},
                        free_handler_data, GConnectFlags(0));
}

void end_world_messages(WebWindow& w) {
  w.life->alive = false;
  w.life->stop.request_stop();
}

}  // namespace lunvar::gtk
