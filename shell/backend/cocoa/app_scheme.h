#pragma once
// The app scheme `lunvar://localhost/…`: the embedded pages, served from inside the program with their
// content security policy as a response header, to the application's own windows only.
#import <WebKit/WebKit.h>

namespace lunvar::cocoa {
class CocoaApp;
// The handler the app windows' configurations carry (one for the application).
id<WKURLSchemeHandler> app_scheme_handler(CocoaApp& app);
}  // namespace lunvar::cocoa
