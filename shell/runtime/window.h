#pragma once
#include <functional>
#include <stop_token>
#include <string>

namespace lunvar {

// A message the script world of its own of a run-time window sent to the shell, with what the backend knows
// of its sender. The backend only carries it; the window's handler decides what to do with it.
struct WorldMessage {
  std::string json;        // the message's value as JSON text
  std::string page_url;    // the address of the document the message came from, as the backend knows it
  bool main_frame = true;  // sent from the window's top frame
};

// The handler's answer. A status of 0 rejects the page's promise with `error`; any other status resolves it
// with the object {status: <status>, govde: <body as text>}.
struct WorldReply {
  int status = 0;
  std::string body;
  std::string error;
};

// Runs on a worker thread, never the main thread, and may block (it calls the core); a requested stop (the
// window closed, the shell quitting) ends it early. Its answer is handed to the page on the main thread, or
// dropped when the document that asked is gone.
using WorldMessageHandler = std::function<WorldReply(const WorldMessage&, std::stop_token)>;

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
  std::string world_script;  // start-up script for the top frame, in a world of its own; empty: none
  // The world script's way to the shell: a message handler of this name, reachable from that world only
  // (never from the page's own world), whose messages go to `world_messages`. Empty name: none.
  std::string world_message_name;
  WorldMessageHandler world_messages;
  // A content-rule list (the JSON rule format both engines share) applied to every load of the window, from
  // any world, frame or worker; empty: none. The window loads nothing before it is in force.
  std::string content_rules;
  // The service-worker registrations of the window's data folder are removed before its first load, so no
  // worker left from an earlier visit can control its pages.
  bool clear_service_workers = false;
};

}  // namespace lunvar
