#pragma once
// Text between std::string (UTF-8) and NSString.
#import <Foundation/Foundation.h>

#include <string>

namespace lunvar::cocoa {

// nil when `s` is not UTF-8 text.
inline NSString* _Nullable ns(const std::string& s) { return [NSString stringWithUTF8String:s.c_str()]; }
// Empty for nil (and for a string without a UTF-8 form).
inline std::string text(NSString* _Nullable s) {
  const char* c = s != nil ? s.UTF8String : nullptr;
  return c != nullptr ? std::string(c) : std::string();
}

}  // namespace lunvar::cocoa
