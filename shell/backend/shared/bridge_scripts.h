#pragma once
// The two halves of the shell bridge in an app page. The relay runs in a script world of its own and alone
// holds the message handler; the page's half defines window.__KABUK__ and talks to the relay through DOM
// events on the top window, which no other origin's frame can reach.
#include <string_view>

namespace lunvar::backend {

inline constexpr const char* kBridgeWorld = "lunvar-kabuk";
inline constexpr const char* kBridgeHandler = "kabuk";
// Pattern for the scripts' allow list: top-level documents of the app origin only.
inline constexpr const char* kAppPagesPattern = "lunvar://localhost/*";

std::string_view relay_script();     // runs in kBridgeWorld
std::string_view page_api_script();  // runs in the page's world
// Called by the shell in kBridgeWorld to hand an event (JSON text {event, id, payload}) to the page.
inline constexpr const char* kDeliverEventFunction = "__kabukOlay";

}  // namespace lunvar::backend
