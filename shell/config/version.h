#pragma once
// The shell's version. It lives in a unit of its own, so that a second shell of another version can be
// linked from the same objects with only this unit compiled again (the update tests do).
#include <string_view>

namespace lunvar::config {

std::string_view surum();

}  // namespace lunvar::config
