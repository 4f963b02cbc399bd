#pragma once
// The app scheme `lunvar://localhost/…`: the embedded pages, served from inside the program with their
// content security policy as a response header, to the application's own windows only.
#include <webkit2/webkit2.h>

namespace lunvar::gtk {
class GtkApp;
void register_app_scheme(WebKitWebContext* context, GtkApp& app);
}  // namespace lunvar::gtk
