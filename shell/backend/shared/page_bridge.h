#pragma once
// The shell bridge's decisions, the same for every backend: which documents and frames it answers, how a
// page's request and the answer look, the framework commands, and how events reach a page's listeners. The
// backend only carries messages between the engine and these functions.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/app_handle.h"

namespace lunvar::backend {

// Event listeners of the page a window shows: listener id → event name. Cleared when a new page loads.
using PageListeners = std::map<int64_t, std::string>;

// Whether `uri` is a document of the app origin.
bool is_app_page(std::string_view uri);

// Whether the bridge answers a message from a frame showing `frame_uri`, in one of the application's own
// windows (`app_window`) or not, in the top frame (`top_frame`) or not. An engine that cannot tell the frame
// passes the view's address and true: its relay script exists in the top frame of app documents only.
bool bridge_answers(bool app_window, bool top_frame, std::string_view frame_uri);

// One call of a page: {id, cmd, args} as JSON text.
struct PageRequest {
  Json id;
  std::string cmd;
  Json args = Json::object();
};
Result<PageRequest> parse_page_request(std::string_view text);
inline constexpr const char* kBadRequest = "geçersiz istek";
inline constexpr const char* kNotFromThisPage = "bu sayfa kabuk komutu çağıramaz";

// The answer's JSON text the relay hands back to the page: {id, ok, value} or {id, ok, error}.
std::string reply_text(const Json& id, Result<Json> r);

// Where a page call goes that is not a framework command: the backend's registered command handler.
using ShellCommandRunner = std::function<void(const CommandCall& call, const CommandReply& reply)>;

// Runs a call of the page shown in window `label`: the three framework commands granted to the main window
// ("module|command" names), or a shell command through `run_shell`. Every refusal is a plain text.
void page_call(const std::string& label, PageListeners& listeners, const std::string& app_version,
               const std::string& name, const Json& args, const ShellCommandRunner& run_shell,
               const CommandReply& reply);

// The scripts (for the bridge's world) that hand `event` to each of the page's listeners for it, in order.
std::vector<std::string> event_scripts(const PageListeners& listeners, const std::string& event,
                                       const Json& payload);
// The address the event scripts run under, as the engine asks for one.
inline constexpr const char* kEventSourceUri = "lunvar://kabuk/olay";

}  // namespace lunvar::backend
