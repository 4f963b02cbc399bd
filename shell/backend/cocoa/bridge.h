#pragma once
// The web view configurations of both kinds of window, the shell bridge of app pages and events to them.
#import <WebKit/WebKit.h>

#include <memory>
#include <string>

#include "runtime/app_handle.h"

namespace lunvar::cocoa {

class CocoaApp;
struct WebWindow;
class WorldRelay;

// For an app window: the app scheme's handler, the bridge's handler in its own content world, the relay
// and the page's __KABUK__ (top frame). Pages keep nothing beyond the application's default store.
WKWebViewConfiguration* app_configuration(CocoaApp& app, const std::string& label);
// For a run-time window: its start-up scripts at document start (the world script in the top frame only),
// on `store`; `relay`, when there is one, as the message handler of the window's own world, reachable from
// that world only. Nothing else (no app scheme, no bridge).
WKWebViewConfiguration* external_configuration(const WindowDesc& desc, WKWebsiteDataStore* store,
                                               const std::shared_ptr<WorldRelay>& relay);
// Hands an event to every listener for it of the page shown in `w`.
void deliver_event(WebWindow& w, const std::string& event, const Json& payload);

}  // namespace lunvar::cocoa
