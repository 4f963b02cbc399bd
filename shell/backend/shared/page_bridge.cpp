/*
 * Turns a page's JSON text into a command, routes it, and builds the reply and the event scripts
 * as text. The path is parse_page_request, page_call, then reply_text with the request's own id.
 * page_call does not check where a message came from, so bridge_answers has to be asked first. The
 * functions keep no state: the caller owns the listener map, which the listen command fills and
 * event_scripts reads.
 */
#include "backend/shared/page_bridge.h"

#include <algorithm>

#include "backend/shared/bridge_scripts.h"
#include "config/app_config.h"

namespace lunvar::backend {

namespace {
constexpr const char* kAppVersion = "app|version";
constexpr const char* kEventListen = "event|listen";
constexpr const char* kEventUnlisten = "event|unlisten";

// Invalid UTF-8 becomes the replacement character here; with the library's default handler dump
// would throw.
std::string json_text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool granted_framework_command(const std::string& label, const std::string& name) {
  if (label != config::kMainWindowLabel) return false;
  const auto& granted = config::kMainWindowFrameworkCommands;
  return std::find(granted.begin(), granted.end(), name) != granted.end();
}

Result<Json> framework_command(PageListeners& listeners, const std::string& app_version, const std::string& name,
                               const Json& args) {
  // Arguments that are not an object count as empty, so event|listen called with 5 gets the
  // invalid `event` error.
  const Json a = args.is_object() ? args : Json::object();
  if (name == kAppVersion) return Json(app_version);
  if (name == kEventListen) {
    auto event = a.find("event");
    auto handler = a.find("handler");
    if (event == a.end() || !event->is_string() || event->get<std::string>().empty()) {
      return err("invalid args `event` for command `" + name + "`");
    }
    if (handler == a.end() || !handler->is_number_integer()) {
      return err("invalid args `handler` for command `" + name + "`");
    }
    // The page chooses the id, under which it also keeps its handler. Listening again with the
    // same id replaces the event name instead of adding a listener.
    listeners[handler->get<int64_t>()] = event->get<std::string>();
    return *handler;
  }
  if (name == kEventUnlisten) {
    auto id = a.find("eventId");
    if (id == a.end() || !id->is_number_integer()) return err("invalid args `eventId` for command `" + name + "`");
    // An id that is not registered is no error: nothing is erased and the answer is still null.
    listeners.erase(id->get<int64_t>());
    return Json(nullptr);
  }
  return err("unknown framework command `" + name + "`");
}
}  // namespace

bool is_app_page(std::string_view uri) {
  // The slash ends the host, so a longer host that merely begins with the origin's text does not
  // match.
  const std::string root = std::string(config::kAppOrigin) + "/";
  return uri.starts_with(root);
}

bool bridge_answers(bool app_window, bool top_frame, std::string_view frame_uri) {
  return app_window && top_frame && is_app_page(frame_uri);
}

Result<PageRequest> parse_page_request(std::string_view text) {
  // Malformed text yields a discarded value, which is not an object, so it gets the same refusal
  // as valid JSON such as [1].
  const Json request = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!request.is_object()) return err(kBadRequest);
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) return err(kBadRequest);
  PageRequest r;
  r.cmd = cmd->get<std::string>();
  // A request without an id keeps a null one, and the reply then carries null.
  if (auto id = request.find("id"); id != request.end()) r.id = *id;
  if (auto args = request.find("args"); args != request.end()) r.args = *args;
  return r;
}

std::string reply_text(const Json& id, Result<Json> r) {
  Json envelope = {{"id", id}, {"ok", r.ok()}};
  if (r.ok()) envelope["value"] = std::move(r.value());
  else envelope["error"] = r.error();
  return json_text(envelope);
}

void page_call(const std::string& label, PageListeners& listeners, const std::string& app_version,
               const std::string& name, const Json& args, const ShellCommandRunner& run_shell,
               const CommandReply& reply) {
  // Framework commands carry a "module|command" name; only the three granted ones, only in the main window.
  if (name.find('|') != std::string::npos) {
    // A name containing '|' is settled in this branch, so a refused one never falls through to
    // run_shell.
    if (!granted_framework_command(label, name)) {
      reply(err(name + " not allowed"));
      return;
    }
    reply(framework_command(listeners, app_version, name, args));
    return;
  }
  run_shell(CommandCall{label, name, args}, reply);
}

std::vector<std::string> event_scripts(const PageListeners& listeners, const std::string& event,
                                       const Json& payload) {
  std::vector<std::string> scripts;
  // The map is ordered by id: listeners 7 and 3 of one event give two scripts, the one for 3
  // first.
  for (const auto& [id, name] : listeners) {
    if (name != event) continue;
    const Json message = {{"event", event}, {"id", id}, {"payload", payload}};
    // The message travels as a JavaScript string literal (JSON text of a string) to the relay's function.
    scripts.push_back(std::string("typeof ") + kDeliverEventFunction + " === 'function' && " + kDeliverEventFunction +
                      "(" + json_text(Json(json_text(message))) + ")");
  }
  return scripts;
}

}  // namespace lunvar::backend
