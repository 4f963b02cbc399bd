#include "backend/cocoa/first_load.h"

#include <functional>
#include <memory>
#include <string>

#include "backend/cocoa/cocoa_app.h"
#include "backend/cocoa/main_thread.h"
#include "backend/cocoa/ns_text.h"
#include "backend/shared/window_policy.h"
#include "backend/shared/world_messages.h"
#include "paths/gunluk.h"

namespace lunvar::cocoa {
namespace {

// The compiled lists are kept by WebKit under this prefix and the window's label; compiling again under the
// same name replaces the list of an earlier run.
constexpr const char* kRuleListPrefix = "lunvar.icerik-kurallari.";

// WebKit answers its completion handlers on the main thread; should one come from elsewhere, the step still
// runs there.
void on_main(std::function<void()> step) {
  if (on_main_thread()) step();
  else post_to_main(std::move(step));
}

void not_loaded(const std::string& label, const std::string& why) {
  gunluk("[lunvar] '" + label + "' penceresinin içerik kuralları derlenemedi, sayfa yüklenmedi: " + why);
}

}  // namespace

void start_first_load(CocoaApp& app, WebWindow& w, const WindowDesc& desc, WKUserContentController* content,
                      WKWebsiteDataStore* _Nullable store) {
  NSURL* address = [NSURL URLWithString:ns(backend::first_address(desc))];
  if (address == nil) return;
  if (!backend::load_waits(desc)) {
    [w.view loadRequest:[NSURLRequest requestWithURL:address]];
    return;
  }
  // Each step finds the window again through its view: a window closed meanwhile has none, and a view that
  // still exists is never a later window's.
  __weak WKWebView* weak_view = w.view;
  CocoaApp* owner = &app;
  auto window = [owner, weak_view]() -> WebWindow* {
    WKWebView* view = weak_view;
    return view != nil ? owner->window_of_view(view) : nullptr;
  };
  auto load = [window, address] {
    if (WebWindow* open = window()) [open->view loadRequest:[NSURLRequest requestWithURL:address]];
  };
  std::function<void()> clean_then_load = load;
  if (desc.clear_service_workers && store != nil) {
    clean_then_load = [window, load, store] {
      if (window() == nullptr) return;
      [store removeDataOfTypes:[NSSet setWithObject:WKWebsiteDataTypeServiceWorkerRegistrations]
                 modifiedSince:NSDate.distantPast
             completionHandler:^{
               on_main(load);
             }];
    };
  }
  if (desc.content_rules.empty()) {
    clean_then_load();
    return;
  }
  const std::string label = desc.label;
  NSString* rules = ns(desc.content_rules);
  if (rules == nil) {
    not_loaded(label, "UTF-8 metin değil");
    return;
  }
  [[WKContentRuleListStore defaultStore]
      compileContentRuleListForIdentifier:ns(kRuleListPrefix + label)
                   encodedContentRuleList:rules
                        completionHandler:^(WKContentRuleList* _Nullable list, NSError* _Nullable error) {
                          on_main([window, clean_then_load, content, list, error, label] {
                            if (window() == nullptr) return;
                            if (list == nil) {
                              not_loaded(label, text(error.localizedDescription));
                              return;
                            }
                            [content addContentRuleList:list];
                            clean_then_load();
                          });
                        }];
}

}  // namespace lunvar::cocoa
