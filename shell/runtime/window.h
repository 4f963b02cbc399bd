#pragma once
#include <string>

namespace lunvar {

// What a window is made from. App windows show an embedded page (`page` such as "index.html"); run-time
// windows show an external address with their own data folder and a start-up script that runs in every
// frame before the page's own scripts.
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
  std::string init_script;   // start-up script for every frame; empty: none
};

}  // namespace lunvar
