#pragma once
#include <string>

namespace lunvar {
class AppHandle;
// A window asks to close: `uyap` closes (and the core gets the close notice), any other window is hidden
// instead. Returns whether the close may go on.
bool pencere_kapatma_istegi(AppHandle& app, const std::string& label);
}  // namespace lunvar
