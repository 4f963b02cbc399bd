#pragma once
// The web view configurations of both kinds of window, the shell bridge of app pages and events to them.
#import <WebKit/WebKit.h>

#include <string>

#include "runtime/app_handle.h"

namespace lunvar::cocoa {

class CocoaApp;
struct WebWindow;

// For an app window: the app scheme's handler, the bridge's handler in its own content world, the relay
// and the page's __KABUK__ (top frame). Pages keep nothing beyond the application's default store.
WKWebViewConfiguration* app_configuration(CocoaApp& app, const std::string& label);
// For a run-time window: its start-up scripts in every frame at document start, on `store`, and nothing
// else (no app scheme, no bridge).
WKWebViewConfiguration* external_configuration(const WindowDesc& desc, WKWebsiteDataStore* store);
// Hands an event to every listener for it of the page shown in `w`.
void deliver_event(WebWindow& w, const std::string& event, const Json& payload);

}  // namespace lunvar::cocoa
