#pragma once
// The tray on macOS: a status item in the menu bar with the icon, its tooltip and a menu of id-tagged items.
#import <AppKit/AppKit.h>

#include <memory>

#include "runtime/result.h"
#include "runtime/tray.h"

@class LunvarMenuTarget;

namespace lunvar::cocoa {

class StatusItem {
 public:
  static Result<std::unique_ptr<StatusItem>> create(const TraySpec& wanted);
  ~StatusItem();
  StatusItem(const StatusItem&) = delete;
  StatusItem& operator=(const StatusItem&) = delete;

 private:
  StatusItem() = default;
  NSStatusItem* item_ = nil;
  NSMenu* menu_ = nil;
  LunvarMenuTarget* target_ = nil;
};

}  // namespace lunvar::cocoa
