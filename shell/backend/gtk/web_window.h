#pragma once
// One window of the desktop backend: a GTK toplevel holding a WebKit view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "backend/shared/page_bridge.h"
#include "runtime/window.h"

namespace lunvar::gtk {

class GtkApp;

// What work that outlives a moment of the window holds on to instead of the window itself (a world message
// being handled on a worker, a content-rule list being compiled): whether the window still lives, which
// document it shows, its world-message handler and the messages in flight. Main thread only, except `stop`
// (requested when the window goes) and `handler` (never changed).
struct WindowLife {
  bool alive = true;
  uint64_t document = 0;  // counts the documents the window has shown
  int in_flight = 0;
  WorldMessageHandler handler;
  std::stop_source stop;
};

struct WebWindow {
  GtkApp* app = nullptr;
  std::string label;
  // Shows embedded pages and carries the shell bridge; otherwise it shows an external address.
  bool app_pages = false;
  GtkWidget* toplevel = nullptr;
  // A window made hidden keeps its view in an off-screen popup until it is first shown: WebKit gives a view
  // in an unmapped window no animation frames, so its page could never draw (and ask to be shown) before
  // then. The popup is never on any screen and never in a task bar.
  GtkWidget* stage = nullptr;
  WebKitWebView* view = nullptr;
  // Event listeners of the page now shown: listener id → event name. Cleared when a new page loads.
  backend::PageListeners listeners;
  // Set by a show that made the window visible; the next draw of the window is its first frame since then.
  bool first_frame_pending = false;
  std::shared_ptr<WindowLife> life = std::make_shared<WindowLife>();
};

// Builds the toplevel and its view (nothing is shown or loaded). The view uses `context` and `content`.
void build_window(WebWindow& w, const WindowDesc& desc, WebKitWebContext* context,
                  WebKitUserContentManager* content);
// Moves the view from the off-screen popup into the window; no-op when it is there already.
void unstage(WebWindow& w);
// Shown and not minimised (a minimised window still counts as shown for GTK).
bool is_visible(const WebWindow& w);

}  // namespace lunvar::gtk
