#pragma once
// The window decisions every backend makes the same way: what a window description must hold, what a window
// loads, which navigations and new windows a page may open, and whether a close request closes.
#include <string>
#include <string_view>

#include "runtime/app_handle.h"

namespace lunvar::backend {

// A description the backend can make a window from: a label not yet in use (`exists` false) and exactly one
// of an embedded page and an external address.
Status check_window_desc(const WindowDesc& desc, bool exists);
// Whether the window shows embedded pages (and carries the bridge) rather than an external address.
inline bool shows_app_pages(const WindowDesc& desc) { return !desc.page.empty(); }
// The address the window loads first: the embedded page under the app origin, or the external address.
std::string first_address(const WindowDesc& desc);

// A page never opens a window of its own (window.open, target=_blank, a script's popup): the engine makes
// none, whatever the window and the address.
inline constexpr bool kPagesOpenWindows = false;
// Whether a window may navigate its frames to `url`. Run-time windows never load the app scheme (their
// engine configuration does not know it either); every other address is the page's business, since the
// bridge answers app documents only.
bool navigation_allowed(bool app_window, std::string_view url);

// Whether a close request of the user (the close button, the system's close) closes the window: the
// registered handler decides, and with none the window closes.
bool close_allowed(const CloseRequestHandler& handler, const std::string& label);

}  // namespace lunvar::backend
