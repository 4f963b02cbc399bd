#pragma once
// The end-to-end tests' hook into the desktop backend. It exists only in builds configured with
// LUNVAR_TEST_HOOK=ON; in every other build these functions do nothing and nothing listens.
//
// When built in and LUNVAR_TEST_SOCKET names a path, the backend listens on that unix socket (mode 0600) for
// one JSON request per line and answers one JSON line each: list the windows, read the tray, fire a tray
// item, ask a window to close, minimise, evaluate a script in a window, take a snapshot, emit an event,
// make a window, ask for an exit or a restart, and read the history of what happened.
// LUNVAR_TEST_PAGES names a folder served under lunvar://localhost/test/ to the app windows;
// LUNVAR_TEST_MAIN_PAGE replaces the main window's page. No page can reach a unix socket, and a build
// without the hook has none of this code.
#include <optional>
#include <string>

#include "config/embedded_assets.h"

namespace lunvar::gtk {
class GtkApp;
}

namespace lunvar::gtk::test_hook {

// Starts listening (main thread, before the loop runs) when built in and asked for.
void start(GtkApp& app);
// Stops listening and removes the socket.
void stop();
// The main window's page: LUNVAR_TEST_MAIN_PAGE in a test build when set, else `configured`.
std::string main_page(const std::string& configured);
// A page under /test/ from LUNVAR_TEST_PAGES in a test build.
std::optional<ServedPage> test_page(const std::string& path);

}  // namespace lunvar::gtk::test_hook
