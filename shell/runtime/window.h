#pragma once
#include <string>

namespace lunvar {

// What a window is made from. App windows show an embedded page (`page` such as "index.html"); run-time
// windows show an external address with their own data folder and start-up scripts that run in every frame
// before the page's own scripts: one in the page's own script world, one in a script world of its own that
// the page's scripts cannot reach.
struct WindowDesc {
  std::string label;
  std::string title;
  std::string page;          // embedded page path (app windows), empty otherwise
  std::string url;           // external address (run-time windows), empty otherwise
  int width = 800;
  int height = 600;
  bool resizable = true;
  bool visible = true;
  std::string data_dir;      // own web-view data folder; empty: the application's default store
  std::string init_script;   // start-up script for every frame, in the page's world; empty: none
  std::string world_script;  // start-up script for every frame, in a world of its own; empty: none
};

}  // namespace lunvar
