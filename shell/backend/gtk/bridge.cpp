/*
 * Connects a page's script calls to the application's commands, and sends events back to the page
 * as scripts. A call arrives in on_message, is parsed and checked against the window's current
 * address, then goes through page_call to the shared bridge; its answer may come later from
 * another thread and is carried to the main thread by PendingReply. The listeners kept in each
 * WebWindow tie the two directions together: page_call hands them to the shared bridge, and
 * deliver_event builds its scripts from them.
 */
#include "backend/gtk/bridge.h"

#include <atomic>
#include <memory>
#include <vector>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/main_thread.h"
#include "backend/gtk/web_window.h"
#include "backend/shared/bridge_scripts.h"
#include "backend/shared/page_bridge.h"
#include "backend/shared/startup_scripts.h"

namespace lunvar::gtk {

namespace {
// One answer to one page call, given from any thread, exactly once, on the main thread.
class PendingReply {
 public:
  // Takes its own references to the reply and the context, because the answer may come long after
  // the signal handler has returned.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, Json id)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        id_(std::move(id)) {}
  ~PendingReply() {
    // Unanswered (never expected): the references are dropped on the main thread, where WebKit wants them.
    if (answered_.load()) return;
    // The pointers are copied because posted work may run after this object is gone; the lambda
    // must not capture this.
    auto* reply = reply_;
    auto* context = context_;
    auto release = [reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) release();
    else post_to_main(release);
  }

  void answer(Result<Json> r) {
    // The exchange lets exactly one caller through, even when two threads answer together. It also
    // tells the destructor that the references now belong to send.
    if (answered_.exchange(true)) return;
    // The text is built on the answering thread; only the work with JSC and WebKit objects waits
    // for the main thread.
    auto text = std::make_shared<std::string>(backend::reply_text(id_, std::move(r)));
    auto* reply = reply_;
    auto* context = context_;
    auto send = [reply, context, text] {
      JSCValue* value = jsc_value_new_string(context, text->c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) send();
    else post_to_main(send);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  Json id_;
  std::atomic<bool> answered_{false};
};

struct HandlerData {
  GtkApp* app;
  std::string label;
};

// GLib calls this when the signal connection goes away, so the data lives as long as the handler
// can be called.
void free_handler_data(gpointer data, GClosure*) { delete static_cast<HandlerData*>(data); }

// Returning TRUE tells WebKit that the message is handled, also when the answer is still to come.
// Malformed messages are refused directly, before a PendingReply exists, since there is no request
// id to answer with.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* handler = static_cast<HandlerData*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, backend::kBadRequest);
    return TRUE;
  }
  gchar* raw = jsc_value_to_string(value);
  auto request = backend::parse_page_request(raw);
  g_free(raw);
  if (!request) {
    webkit_script_message_reply_return_error_message(reply, request.error().c_str());
    return TRUE;
  }
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), request->id);
  CommandReply answer = [pending](Result<Json> r) { pending->answer(std::move(r)); };
  // The window is looked up by label for each message, so a window that is already gone gives null
  // here rather than a dangling pointer.
  WebWindow* w = handler->app->find_window(handler->label);
  // The relay exists only in app-origin top documents; the address is checked again here because the
  // message arrives without any word on the frame or origin that sent it.
  const char* uri = w != nullptr ? webkit_web_view_get_uri(w->view) : nullptr;
  if (w == nullptr || !backend::bridge_answers(w->app_pages, true, uri != nullptr ? uri : "")) {
    answer(err(backend::kNotFromThisPage));
    return TRUE;
  }
  page_call(*handler->app, *w, request->cmd, request->args, answer);
  return TRUE;
}

}  // namespace

// The app is captured by reference, so it must outlive any use the shared bridge makes of this
// callback.
void page_call(GtkApp& app, WebWindow& w, const std::string& name, const Json& args, const CommandReply& reply) {
  backend::page_call(
      w.label, w.listeners, app.app_version(), name, args,
      [&app](const CommandCall& call, const CommandReply& r) { app.run_command(call, r); }, reply);
}

void deliver_event(WebWindow& w, const std::string& event, const Json& payload) {
  const char* uri = webkit_web_view_get_uri(w.view);
  // A window without an address, or one showing something other than an app page, gets no event.
  if (uri == nullptr || !backend::is_app_page(uri)) return;
  for (const auto& script : backend::event_scripts(w.listeners, event, payload)) {
    webkit_web_view_evaluate_javascript(w.view, script.c_str(), -1, backend::kBridgeWorld, backend::kEventSourceUri,
                                        nullptr, nullptr, nullptr);
  }
}

namespace {
// Adds the scripts in their order, each in its world, in the top frame or every frame, at document start.
void add_scripts(WebKitUserContentManager* content, const std::vector<backend::StartupScript>& scripts) {
  // WebKit expects a list of patterns ended by null. A null list, passed for scripts not limited
  // to app pages, means every address.
  const char* app_pages[] = {backend::kAppPagesPattern, nullptr};
  for (const auto& s : scripts) {
    const auto frames = s.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    const char* const* allow = s.app_pages_only ? app_pages : nullptr;
    WebKitUserScript* script =
        s.world.empty()
            ? webkit_user_script_new(s.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow,
                                     nullptr)
            : webkit_user_script_new_for_world(s.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               s.world.c_str(), allow, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference, so the one from creation is released here.
    webkit_user_script_unref(script);
  }
}
}  // namespace

// The caller receives the reference from creation. The label is stored with the handler because
// the message signal does not say which window sent it.
WebKitUserContentManager* app_content_manager(GtkApp& app, const std::string& label) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The handler lives only in the bridge's world: the page's own world, and every frame in it, never sees it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, backend::kBridgeHandler,
                                                                         backend::kBridgeWorld);
  // The part after the double colon is the signal's detail: on_message is called for this
  // handler's name only.
  const std::string signal = std::string("script-message-with-reply-received::") + backend::kBridgeHandler;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_message), new HandlerData{&app, label},
                        free_handler_data, GConnectFlags(0));
  add_scripts(content, backend::app_window_scripts());
  return content;
}

// No message handler is registered here, so pages in these windows have no way to reach
// on_message; they get only the scripts chosen from desc.
WebKitUserContentManager* external_content_manager(const WindowDesc& desc) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  add_scripts(content, backend::external_window_scripts(desc));
  return content;
}

}  // namespace lunvar::gtk
