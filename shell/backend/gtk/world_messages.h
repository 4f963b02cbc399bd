#pragma once
// The messages a run-time window's own script world sends to the shell, and their answers.
#include <webkit2/webkit2.h>

#include "runtime/window.h"

namespace lunvar::gtk {

class GtkApp;
struct WebWindow;

// Registers `desc.world_message_name` on `content`, for the run-time window's own world only, and hands each
// message to the window's handler on a task of the app: the value as JSON and the view's address are taken
// on the main thread, the handler runs on the task (stopped when the window goes or the app quits), and its
// answer comes back on the main thread, where the page's promise resolves with {status, govde} or rejects
// with the error text. Nothing when the description names no handler.
void connect_world_messages(GtkApp& app, WebWindow& w, WebKitUserContentManager* content, const WindowDesc& desc);

// When the window goes: messages still being handled are stopped and their answers dropped.
void end_world_messages(WebWindow& w);

}  // namespace lunvar::gtk
