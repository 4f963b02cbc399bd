#include "backend/cocoa/status_item.h"

#include <cstring>
#include <functional>
#include <string>

namespace {
// The menu bar draws its icons 18 points high.
constexpr CGFloat kIconPoints = 18;
}  // namespace

// Calls the tray's handler with the chosen item's id (each item carries it as its represented object).
@interface LunvarMenuTarget : NSObject
- (instancetype)initWithHandler:(std::function<void(const std::string&)>)handler;
- (void)choose:(NSMenuItem*)sender;
@end

@implementation LunvarMenuTarget {
  std::function<void(const std::string&)> _handler;
}
- (instancetype)initWithHandler:(std::function<void(const std::string&)>)handler {
  self = [super init];
  if (self != nil) _handler = std::move(handler);
  return self;
}
- (void)choose:(NSMenuItem*)sender {
  NSString* item_id = static_cast<NSString*>(sender.representedObject);
  if (_handler && item_id != nil) _handler(item_id.UTF8String);
}
@end

namespace lunvar::cocoa {

namespace {
NSImage* icon_image(const TraySpec& wanted) {
  NSBitmapImageRep* pixels = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:nullptr
                                                                     pixelsWide:wanted.icon_width
                                                                     pixelsHigh:wanted.icon_height
                                                                  bitsPerSample:8
                                                                samplesPerPixel:4
                                                                       hasAlpha:YES
                                                                       isPlanar:NO
                                                                 colorSpaceName:NSDeviceRGBColorSpace
                                                                    bytesPerRow:wanted.icon_width * 4
                                                                   bitsPerPixel:32];
  if (pixels == nil || pixels.bitmapData == nullptr) return nil;
  std::memcpy(pixels.bitmapData, wanted.icon_rgba.data(), wanted.icon_rgba.size());
  NSImage* image = [[NSImage alloc] initWithSize:NSMakeSize(kIconPoints, kIconPoints)];
  [image addRepresentation:pixels];
  return image;
}
}  // namespace

Result<std::unique_ptr<StatusItem>> StatusItem::create(const TraySpec& wanted) {
  const size_t expected = static_cast<size_t>(wanted.icon_width) * wanted.icon_height * 4;
  if (wanted.icon_width <= 0 || wanted.icon_height <= 0 || wanted.icon_rgba.size() != expected) {
    return err("tepsi simgesi geçersiz");
  }
  NSImage* image = icon_image(wanted);
  if (image == nil) return err("tepsi simgesi oluşturulamadı");
  std::unique_ptr<StatusItem> tray(new StatusItem());
  tray->target_ = [[LunvarMenuTarget alloc] initWithHandler:wanted.on_item];
  tray->menu_ = [[NSMenu alloc] initWithTitle:@""];
  tray->menu_.autoenablesItems = NO;  // every item enabled, always
  for (const auto& item : wanted.items) {
    NSMenuItem* entry = [[NSMenuItem alloc] initWithTitle:[NSString stringWithUTF8String:item.label.c_str()]
                                                   action:@selector(choose:)
                                            keyEquivalent:@""];
    entry.target = tray->target_;
    entry.representedObject = [NSString stringWithUTF8String:item.id.c_str()];
    [tray->menu_ addItem:entry];
  }
  tray->item_ = [[NSStatusBar systemStatusBar] statusItemWithLength:NSVariableStatusItemLength];
  if (tray->item_ == nil) return err("tepsi simgesi oluşturulamadı");
  tray->item_.button.image = image;
  tray->item_.button.toolTip = [NSString stringWithUTF8String:wanted.tooltip.c_str()];
  tray->item_.menu = tray->menu_;
  return tray;
}

StatusItem::~StatusItem() {
  if (item_ != nil) [[NSStatusBar systemStatusBar] removeStatusItem:item_];
}

}  // namespace lunvar::cocoa
