#pragma once
// The web contexts of the backend. Embedded pages live in a context of their own, the only one that knows
// the app scheme; every external window gets a context made for its data folder, so a remote page shares
// neither storage nor the scheme with the application's pages.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <string>

namespace lunvar::gtk {

class GtkApp;

class WebContexts {
 public:
  explicit WebContexts(GtkApp& app);
  ~WebContexts();
  WebContexts(const WebContexts&) = delete;
  WebContexts& operator=(const WebContexts&) = delete;

  // Serves the embedded pages; stores its data under the application-data folder.
  WebKitWebContext* app_context();
  // A context whose cookies, storage and cache live in `data_dir` (WebKit's default store when empty). One
  // per folder for the life of the process, so a window made again on the same folder finds its session.
  WebKitWebContext* remote_context(const std::string& data_dir);

 private:
  GtkApp& app_;
  WebKitWebContext* app_context_ = nullptr;
  std::map<std::string, WebKitWebContext*> remote_;
};

}  // namespace lunvar::gtk
