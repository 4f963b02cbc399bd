#include "backend/gtk/bridge.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "backend/gtk/bridge_scripts.h"
#include "backend/gtk/gtk_app.h"
#include "backend/gtk/main_thread.h"
#include "backend/gtk/web_window.h"
#include "config/app_config.h"

namespace lunvar::gtk {

namespace {
constexpr const char* kEventSourceUri = "lunvar://kabuk/olay";
// The script world of a run-time window's own start-up script (the UYAP reader): the page's scripts share
// the document with it but none of its objects.
constexpr const char* kExternalWorld = "lunvar-okuyucu";
constexpr const char* kAppVersion = "app|version";
constexpr const char* kEventListen = "event|listen";
constexpr const char* kEventUnlisten = "event|unlisten";

std::string json_text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One answer to one page call, given from any thread, exactly once, on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, Json id)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        id_(std::move(id)) {}
  ~PendingReply() {
    // Unanswered (never expected): the references are dropped on the main thread, where WebKit wants them.
    if (answered_.load()) return;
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
    if (answered_.exchange(true)) return;
    Json envelope = {{"id", id_}, {"ok", r.ok()}};
    if (r.ok()) envelope["value"] = std::move(r.value());
    else envelope["error"] = r.error();
    auto text = std::make_shared<std::string>(json_text(envelope));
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

void free_handler_data(gpointer data, GClosure*) { delete static_cast<HandlerData*>(data); }

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* handler = static_cast<HandlerData*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "geçersiz istek");
    return TRUE;
  }
  gchar* raw = jsc_value_to_string(value);
  const Json request = Json::parse(raw, nullptr, /*allow_exceptions=*/false);
  g_free(raw);
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply, "geçersiz istek");
    return TRUE;
  }
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value),
                                                request.contains("id") ? request["id"] : Json());
  CommandReply answer = [pending](Result<Json> r) { pending->answer(std::move(r)); };
  WebWindow* w = handler->app->find_window(handler->label);
  // The relay exists only in app-origin top documents; the address is checked again here because the
  // message arrives without any word on the frame or origin that sent it.
  if (w == nullptr || !w->app_pages || !is_app_page(webkit_web_view_get_uri(w->view))) {
    answer(err("bu sayfa kabuk komutu çağıramaz"));
    return TRUE;
  }
  const Json args = request.contains("args") ? request["args"] : Json::object();
  page_call(*handler->app, *w, request["cmd"].get<std::string>(), args, answer);
  return TRUE;
}

bool granted_framework_command(const std::string& label, const std::string& name) {
  if (label != config::kMainWindowLabel) return false;
  const auto& granted = config::kMainWindowFrameworkCommands;
  return std::find(granted.begin(), granted.end(), name) != granted.end();
}

Result<Json> framework_command(GtkApp& app, WebWindow& w, const std::string& name, const Json& args) {
  const Json a = args.is_object() ? args : Json::object();
  if (name == kAppVersion) return Json(app.app_version());
  if (name == kEventListen) {
    auto event = a.find("event");
    auto handler = a.find("handler");
    if (event == a.end() || !event->is_string() || event->get<std::string>().empty()) {
      return err("invalid args `event` for command `" + name + "`");
    }
    if (handler == a.end() || !handler->is_number_integer()) {
      return err("invalid args `handler` for command `" + name + "`");
    }
    w.listeners[handler->get<int64_t>()] = event->get<std::string>();
    return *handler;
  }
  if (name == kEventUnlisten) {
    auto id = a.find("eventId");
    if (id == a.end() || !id->is_number_integer()) return err("invalid args `eventId` for command `" + name + "`");
    w.listeners.erase(id->get<int64_t>());
    return Json(nullptr);
  }
  return err("unknown framework command `" + name + "`");
}
}  // namespace

bool is_app_page(const char* uri) {
  if (uri == nullptr) return false;
  const std::string root = std::string(config::kAppOrigin) + "/";
  return std::string_view(uri).starts_with(root);
}

void page_call(GtkApp& app, WebWindow& w, const std::string& name, const Json& args, const CommandReply& reply) {
  // Framework commands carry a "module|command" name; only the three granted ones, only in the main window.
  if (name.find('|') != std::string::npos) {
    if (!granted_framework_command(w.label, name)) {
      reply(err(name + " not allowed"));
      return;
    }
    reply(framework_command(app, w, name, args));
    return;
  }
  app.run_command(CommandCall{w.label, name, args}, reply);
}

void deliver_event(WebWindow& w, const std::string& event, const Json& payload) {
  if (!is_app_page(webkit_web_view_get_uri(w.view))) return;
  for (const auto& [id, name] : w.listeners) {
    if (name != event) continue;
    const Json message = {{"event", event}, {"id", id}, {"payload", payload}};
    // The message travels as a JavaScript string literal (JSON text of a string) to the relay's function.
    const std::string script = std::string("typeof ") + kDeliverEventFunction + " === 'function' && " +
                               kDeliverEventFunction + "(" + json_text(Json(json_text(message))) + ")";
    webkit_web_view_evaluate_javascript(w.view, script.c_str(), -1, kBridgeWorld, kEventSourceUri, nullptr,
                                        nullptr, nullptr);
  }
}

WebKitUserContentManager* app_content_manager(GtkApp& app, const std::string& label) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The handler lives only in the bridge's world: the page's own world, and every frame in it, never sees it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_message), new HandlerData{&app, label},
                        free_handler_data, GConnectFlags(0));
  const char* allow[] = {kAppPagesPattern, nullptr};
  const std::string relay(relay_script());
  const std::string api(page_api_script());
  WebKitUserScript* relay_user_script = webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kBridgeWorld, allow, nullptr);
  WebKitUserScript* api_user_script = webkit_user_script_new(
      api.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, relay_user_script);
  webkit_user_content_manager_add_script(content, api_user_script);
  webkit_user_script_unref(relay_user_script);
  webkit_user_script_unref(api_user_script);
  return content;
}

WebKitUserContentManager* external_content_manager(const std::string& init_script, const std::string& world_script) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The world script first: the reader's world is ready before the page-world part can speak to it.
  if (!world_script.empty()) {
    WebKitUserScript* script = webkit_user_script_new_for_world(
        world_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kExternalWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  if (!init_script.empty()) {
    WebKitUserScript* script = webkit_user_script_new(init_script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  return content;
}

}  // namespace lunvar::gtk
