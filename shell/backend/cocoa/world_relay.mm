#include "backend/cocoa/world_relay.h"

#include <optional>
#include <utility>

#include "backend/cocoa/cocoa_app.h"
#include "backend/cocoa/main_thread.h"
#include "backend/cocoa/ns_text.h"
#include "backend/shared/world_messages.h"

namespace lunvar::cocoa {
namespace {

constexpr const char* kNotTopFrame = "ileti üst çerçeveden gelmedi";
constexpr const char* kNotJsonObject = "ileti bir JSON nesnesi değil";
constexpr const char* kNoReason = "ileti reddedildi";
constexpr const char* kBodyNotText = "yanıtın gövdesi UTF-8 metin değil";

NSString* _Nullable utf8(const std::string& s) {
  return [[NSString alloc] initWithBytes:s.data() length:s.size() encoding:NSUTF8StringEncoding];
}

// Rejects the page's promise. WebKit resolves it when the error text is nil, so the text is never nil.
void reject(LunvarReplyBlock reply, const std::string& why) {
  NSString* message = utf8(why);
  reply(nil, message != nil ? message : utf8(kNoReason));
}

// scheme://host[:port]/ of the document that sent the message, from its security origin: the origin of that
// very document, even when the view has since moved on to another one. An opaque origin (a sandboxed or
// data: document) gives an empty address, which no portal origin matches.
std::string origin_address(WKSecurityOrigin* origin) {
  const std::string scheme = text(origin.protocol);
  std::string host = text(origin.host);
  if (scheme.empty() || host.empty()) return {};
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";  // an IPv6 literal
  std::string address = scheme + "://" + host;
  if (origin.port != 0) address += ":" + std::to_string(origin.port);  // 0: the scheme's default port
  return address + "/";
}

// The message's value as JSON text; nothing for a value JSON cannot carry (a date, a number that is not
// finite) or one that is not an object. NSJSONSerialization raises on such values, so they are asked about
// first.
std::optional<std::string> json_text(id _Nullable body) {
  if (body == nil || ![body isKindOfClass:[NSDictionary class]] || ![NSJSONSerialization isValidJSONObject:body]) {
    return std::nullopt;
  }
  NSData* data = [NSJSONSerialization dataWithJSONObject:body options:0 error:nil];
  if (data == nil) return std::nullopt;
  return std::string(static_cast<const char*>(data.bytes), data.length);
}

}  // namespace

WorldRelay::WorldRelay(CocoaApp& app, WorldMessageHandler handler)
    : app_(app), handler_(std::make_shared<const WorldMessageHandler>(std::move(handler))) {}

void WorldRelay::receive(WorldMessage message, LunvarReplyBlock reply) {
  if (closed_) {
    reject(reply, backend::kWorldMessageGone);
    return;
  }
  // A busy or looping page holds neither threads nor memory: beyond the limit a message is refused at once.
  if (!backend::world_message_accepted(static_cast<int>(pending_.size()))) {
    reject(reply, backend::kTooManyWorldMessages);
    return;
  }
  const std::uint64_t id = next_id_++;
  pending_[id] = reply;
  std::weak_ptr<WorldRelay> self = weak_from_this();
  app_.spawn_task([handler = handler_, stop = stop_, message = std::move(message), self, id](
                      std::stop_token quitting) mutable {
    // The shell quitting stops the call as the window's close does.
    std::stop_callback on_quit(quitting, [&stop] { stop.request_stop(); });
    WorldReply answer = (*handler)(message, stop.get_token());
    // Only the relay's number for the call crosses back; the relay is looked at on the main thread.
    post_to_main([self, id, answer = std::move(answer)] {
      if (auto relay = self.lock()) relay->answer(id, answer);
    });
  });
  // A task the shell refuses to start (it is quitting) never answers: the window's close answers instead.
}

void WorldRelay::answer(std::uint64_t id, const WorldReply& r) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;  // already answered: the document that asked is gone
  LunvarReplyBlock reply = it->second;
  pending_.erase(it);
  if (r.status == 0) {
    reject(reply, r.error);
    return;
  }
  NSString* body = utf8(r.body);
  if (body == nil) {
    reject(reply, kBodyNotText);
    return;
  }
  reply(@{@"status" : [NSNumber numberWithInteger:r.status], @"govde" : body}, nil);
}

void WorldRelay::refuse_pending(const char* why) {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, reply] : pending) reject(reply, why);
}

void WorldRelay::document_changed() { refuse_pending(backend::kWorldMessageGone); }

void WorldRelay::close() {
  if (closed_) return;
  closed_ = true;
  stop_.request_stop();
  refuse_pending(backend::kWorldMessageGone);
}

std::shared_ptr<WorldRelay> make_world_relay(CocoaApp& app, const WindowDesc& desc) {
  if (desc.world_message_name.empty() || !desc.world_messages) return nullptr;
  return std::make_shared<WorldRelay>(app, desc.world_messages);
}

}  // namespace lunvar::cocoa

@implementation LunvarWorldHandler {
  std::shared_ptr<lunvar::cocoa::WorldRelay> _relay;
}
- (instancetype)initWithRelay:(std::shared_ptr<lunvar::cocoa::WorldRelay>)relay {
  self = [super init];
  if (self != nil) _relay = std::move(relay);
  return self;
}
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(LunvarReplyBlock)replyHandler {
  (void)userContentController;
  using namespace lunvar::cocoa;
  // The world script runs in the top frame only; WebKit names the sending frame, so a message from any
  // other frame of this world is refused here as well.
  WKFrameInfo* frame = message.frameInfo;
  if (!frame.isMainFrame) {
    reject(replyHandler, kNotTopFrame);
    return;
  }
  auto json = json_text(message.body);
  if (!json) {
    reject(replyHandler, kNotJsonObject);
    return;
  }
  _relay->receive(lunvar::WorldMessage{std::move(*json), origin_address(frame.securityOrigin), true}, replyHandler);
}
@end
