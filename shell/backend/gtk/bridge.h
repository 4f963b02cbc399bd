#pragma once
// The shell bridge of app pages and the content managers of both kinds of window.
#include <webkit2/webkit2.h>

#include <string>

#include "runtime/app_handle.h"

namespace lunvar::gtk {

class GtkApp;
struct WebWindow;

// For an app window: the relay (in its own script world, with the message handler) and the page's
// __KABUK__, both in the top frame of app-origin documents only.
WebKitUserContentManager* app_content_manager(GtkApp& app, const std::string& label);
// For an external window: its start-up scripts in every frame at document start, and nothing else.
WebKitUserContentManager* external_content_manager(const WindowDesc& desc);

// Runs a bridge call of the page shown in `w`: the three framework commands granted to the main window, or
// a shell command through the app's command handler. Every refusal is a plain text.
void page_call(GtkApp& app, WebWindow& w, const std::string& name, const Json& args, const CommandReply& reply);
// Hands an event to every listener for it of the page shown in `w`.
void deliver_event(WebWindow& w, const std::string& event, const Json& payload);

}  // namespace lunvar::gtk
