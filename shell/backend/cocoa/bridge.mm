#include "backend/cocoa/bridge.h"

#include <atomic>
#include <memory>
#include <vector>

#include "backend/cocoa/app_scheme.h"
#include "backend/cocoa/cocoa_app.h"
#include "backend/cocoa/ns_text.h"
#include "backend/cocoa/world_relay.h"
#include "backend/shared/bridge_scripts.h"
#include "backend/shared/page_bridge.h"
#include "backend/shared/startup_scripts.h"
#include "config/app_config.h"

// Receives the relay's messages in the bridge's content world and answers each exactly once.
@interface LunvarBridgeHandler : NSObject <WKScriptMessageHandlerWithReply>
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app label:(const std::string&)label;
@end

namespace lunvar::cocoa {
namespace {

WKContentWorld* world_named(const std::string& name) {
  return name.empty() ? WKContentWorld.pageWorld : [WKContentWorld worldWithName:ns(name)];
}

constexpr const char* kUnanswered = "komut yanıtsız kaldı";

// One answer to one page call, given from any thread, exactly once, on the main thread.
class PendingReply {
 public:
  PendingReply(LunvarReplyBlock reply, Json id) : reply_(reply), id_(std::move(id)) {}
  ~PendingReply() {
    // Unanswered (never expected): WebKit wants every reply handler called once, on the main thread.
    if (answered_.load()) return;
    LunvarReplyBlock reply = reply_;
    auto refuse = [reply] { reply(nil, ns(kUnanswered)); };
    if (on_main_thread()) refuse();
    else post_to_main(refuse);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  void answer(Result<Json> r) {
    if (answered_.exchange(true)) return;
    auto body = std::make_shared<std::string>(backend::reply_text(id_, std::move(r)));
    LunvarReplyBlock reply = reply_;
    auto send = [reply, body] { reply(ns(*body), nil); };
    if (on_main_thread()) send();
    else post_to_main(send);
  }

 private:
  LunvarReplyBlock reply_;
  Json id_;
  std::atomic<bool> answered_{false};
};

void add_scripts(WKUserContentController* content, const std::vector<backend::StartupScript>& scripts) {
  // A WKUserScript has no address allow list: the app pages' scripts check their origin and frame themselves,
  // and the app scheme serves nothing but to app windows.
  for (const auto& s : scripts) {
    // The run-time window's own world holds the shell's message handler: its script goes into the top frame
    // only, whatever the list says, so that no other frame has code in that world.
    const bool main_frame_only = !s.all_frames || s.world == backend::kExternalWorld;
    WKUserScript* script = [[WKUserScript alloc] initWithSource:ns(s.source)
                                                  injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                               forMainFrameOnly:(main_frame_only ? YES : NO)
                                                 inContentWorld:world_named(s.world)];
    [content addUserScript:script];
  }
}

}  // namespace

WKWebViewConfiguration* app_configuration(CocoaApp& app, const std::string& label) {
  WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
  [configuration setURLSchemeHandler:app_scheme_handler(app) forURLScheme:ns(std::string(config::kAppScheme))];
  WKUserContentController* content = [[WKUserContentController alloc] init];
  // The handler lives only in the bridge's world: the page's own world, and every frame in it, never sees it.
  [content addScriptMessageHandlerWithReply:[[LunvarBridgeHandler alloc] initWithApp:&app label:label]
                               contentWorld:world_named(backend::kBridgeWorld)
                                       name:ns(backend::kBridgeHandler)];
  add_scripts(content, backend::app_window_scripts());
  configuration.userContentController = content;
  return configuration;
}

WKWebViewConfiguration* external_configuration(const WindowDesc& desc, WKWebsiteDataStore* store,
                                               const std::shared_ptr<WorldRelay>& relay) {
  WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
  WKUserContentController* content = [[WKUserContentController alloc] init];
  if (relay) {
    // Registered for the reader's content world only: the page world, where the portal's scripts run, has no
    // such handler. The controller is this window's alone (a page opens no windows), so every message comes
    // from this window's view.
    [content addScriptMessageHandlerWithReply:[[LunvarWorldHandler alloc] initWithRelay:relay]
                                 contentWorld:world_named(backend::kExternalWorld)
                                         name:ns(desc.world_message_name)];
  }
  add_scripts(content, backend::external_window_scripts(desc));
  configuration.userContentController = content;
  configuration.websiteDataStore = store;
  // Downloads: the backend starts none, as on every desktop; a response the view cannot show ends as a failed
  // load, and the reader hands documents to the core itself.
  return configuration;
}

void deliver_event(WebWindow& w, const std::string& event, const Json& payload) {
  if (!backend::is_app_page(text(w.view.URL.absoluteString))) return;
  for (const auto& script : backend::event_scripts(w.listeners, event, payload)) {
    [w.view evaluateJavaScript:ns(script)
                       inFrame:nil
                inContentWorld:world_named(backend::kBridgeWorld)
             completionHandler:nil];
  }
}

}  // namespace lunvar::cocoa

@implementation LunvarBridgeHandler {
  lunvar::cocoa::CocoaApp* _app;
  std::string _label;
}
- (instancetype)initWithApp:(lunvar::cocoa::CocoaApp*)app label:(const std::string&)label {
  self = [super init];
  if (self != nil) {
    _app = app;
    _label = label;
  }
  return self;
}
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(LunvarReplyBlock)replyHandler {
  (void)userContentController;
  using namespace lunvar;
  if (![message.body isKindOfClass:[NSString class]]) {
    replyHandler(nil, cocoa::ns(backend::kBadRequest));
    return;
  }
  auto request = backend::parse_page_request(cocoa::text(static_cast<NSString*>(message.body)));
  if (!request) {
    replyHandler(nil, cocoa::ns(request.error()));
    return;
  }
  auto pending = std::make_shared<cocoa::PendingReply>(replyHandler, request->id);
  CommandReply answer = [pending](Result<Json> r) { pending->answer(std::move(r)); };
  cocoa::WebWindow* w = _app->find_window(_label);
  // WebKit names the frame that sent the message: the top frame of an app document in this window only.
  WKFrameInfo* frame = message.frameInfo;
  const bool answers = w != nullptr && message.webView == w->view &&
                       backend::bridge_answers(w->app_pages, frame.isMainFrame,
                                               cocoa::text(frame.request.URL.absoluteString));
  if (!answers) {
    answer(err(backend::kNotFromThisPage));
    return;
  }
  backend::page_call(
      w->label, w->listeners, _app->app_version(), request->cmd, request->args,
      [app = _app](const CommandCall& call, const CommandReply& r) { app->run_command(call, r); }, answer);
}
@end
