#include "backend/cocoa/opener.h"

#import <AppKit/AppKit.h>
#import <ServiceManagement/ServiceManagement.h>

namespace lunvar::cocoa {

Status open_in_browser(const std::string& url) {
  NSURL* address = [NSURL URLWithString:[NSString stringWithUTF8String:url.c_str()]];
  if (address == nil) return err("adres açılamadı: " + url);
  if (![[NSWorkspace sharedWorkspace] openURL:address]) return err("adres açılamadı: " + url);
  return {};
}

bool login_item_on() {
  // Before macOS 13 the system has no per-application login item to ask about.
  if (@available(macOS 13.0, *)) return SMAppService.mainAppService.status == SMAppServiceStatusEnabled;
  return false;
}

}  // namespace lunvar::cocoa
