#pragma once
// A window's first load. A window that asks for neither content rules nor a clean service-worker slate (the
// app windows) loads at once. Otherwise its content-rule list is first compiled and added to its user
// content controller, then the service-worker registrations of its data store removed, and it loads only
// then, so that no load of it, from any world, frame or worker, comes before the rules, and no worker left
// from an earlier visit controls its first page. A list that does not compile leaves the window empty
// (logged): the portal is never shown without its rules.
#import <WebKit/WebKit.h>

#include "runtime/window.h"

namespace lunvar::cocoa {

class CocoaApp;
struct WebWindow;

// `content` is the controller of `w`'s configuration; `store` its data store (nil for app windows, which keep
// nothing of their own to clean). The steps end quietly when the window is closed before they are done.
void start_first_load(CocoaApp& app, WebWindow& w, const WindowDesc& desc,
                      WKUserContentController* _Nonnull content, WKWebsiteDataStore* _Nullable store);

}  // namespace lunvar::cocoa
