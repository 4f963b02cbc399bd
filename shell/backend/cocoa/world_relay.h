#pragma once
// A run-time window's way from its own script world to the shell: a WKScriptMessageHandlerWithReply
// registered for that content world only. A message of the window's top frame goes, with its document's
// origin, to the window's handler on a background task; the answer is handed back on the main thread. The
// reply blocks WebKit gives never leave the main thread: a task knows its call by number only.
#import <WebKit/WebKit.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "runtime/window.h"

namespace lunvar::cocoa {

class CocoaApp;
class WorldRelay;

}  // namespace lunvar::cocoa

NS_ASSUME_NONNULL_BEGIN

using LunvarReplyBlock = void (^)(id _Nullable reply, NSString* _Nullable errorMessage);

// Checks the sender (top frame), turns the message into JSON text and hands it to the relay.
@interface LunvarWorldHandler : NSObject <WKScriptMessageHandlerWithReply>
- (instancetype)initWithRelay:(std::shared_ptr<lunvar::cocoa::WorldRelay>)relay;
@end

namespace lunvar::cocoa {

// Main thread only. Every reply block it takes is called exactly once, on the main thread: with the
// handler's answer, or with an error when the document that asked is gone (a new document in the top frame,
// the window closed) before the answer came. An answer that comes later finds nothing to answer and is
// dropped.
class WorldRelay : public std::enable_shared_from_this<WorldRelay> {
 public:
  WorldRelay(CocoaApp& app, WorldMessageHandler handler);
  WorldRelay(const WorldRelay&) = delete;
  WorldRelay& operator=(const WorldRelay&) = delete;

  // Runs the handler on a background task and answers `reply` with what it says.
  void receive(WorldMessage message, LunvarReplyBlock reply);
  // The top frame committed a new document: what the old one asked is answered with an error now.
  void document_changed();
  // The window closes: pending calls are answered with an error, running ones asked to stop, and later
  // messages refused.
  void close();

 private:
  void answer(std::uint64_t id, const WorldReply& reply);
  void refuse_pending(const char* why);

  CocoaApp& app_;
  std::shared_ptr<const WorldMessageHandler> handler_;
  std::stop_source stop_;  // requested when the window closes
  std::map<std::uint64_t, LunvarReplyBlock> pending_;
  std::uint64_t next_id_ = 0;
  bool closed_ = false;
};

// The relay of a run-time window that names a message handler and has one; none otherwise.
std::shared_ptr<WorldRelay> make_world_relay(CocoaApp& app, const WindowDesc& desc);

}  // namespace lunvar::cocoa

NS_ASSUME_NONNULL_END
