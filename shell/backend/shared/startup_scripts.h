#pragma once
// The start-up scripts of a window, in the order the engine is to add them, with the script world each runs
// in. App windows: the bridge's relay in its own world and the page's half in the page world, top frame of
// app documents only. Run-time windows (the UYAP window): the reader's script in a world of its own in the top
// frame only (a message from that world then always comes from the top frame: WebKitGTK does not say which
// frame sent one), then the page-world part in every frame, both at document start.
#include <string>
#include <vector>

#include "runtime/window.h"

namespace lunvar::backend {

// The script world of a run-time window's own start-up script (the UYAP reader): the page's scripts share
// the document with it but none of its objects.
inline constexpr const char* kExternalWorld = "lunvar-okuyucu";

struct StartupScript {
  std::string source;
  std::string world;        // empty: the page's own world
  bool all_frames = false;  // false: the top frame only
  bool app_pages_only = false;  // only in documents of the app origin
};

std::vector<StartupScript> app_window_scripts();
// The world script first: the reader's world is ready before the page-world part can speak to it. Empty
// scripts are left out.
std::vector<StartupScript> external_window_scripts(const WindowDesc& desc);

}  // namespace lunvar::backend
