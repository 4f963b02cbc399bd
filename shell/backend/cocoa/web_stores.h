#pragma once
// The website data stores of run-time windows: one per data folder for the life of the process, so a window
// made again on the same folder finds its session, and none shared with the application's pages.
#import <WebKit/WebKit.h>

#include <map>
#include <string>

namespace lunvar::cocoa {

class CocoaApp;

class WebStores {
 public:
  explicit WebStores(CocoaApp& app) : app_(app) {}
  // macOS 14 and later: a persistent store of its own per folder, named by a UUID derived from the folder's
  // path (WebKit keeps it in its own place). Earlier systems have no per-folder store: the default store,
  // which the app pages (served from the program, keeping nothing) do not use for anything of their own.
  WKWebsiteDataStore* store_for(const std::string& data_dir);

 private:
  CocoaApp& app_;
  std::map<std::string, WKWebsiteDataStore*> stores_;
};

}  // namespace lunvar::cocoa
