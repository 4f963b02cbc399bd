#pragma once
#include <string>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;
// Builds the tray icon with its three items; the error of any part that cannot be created.
Status tepsi_kur(AppHandle& app);
// Runs the action of a tray item by id; unknown ids do nothing.
void tepsi_menusu(AppHandle& app, const std::string& id);
}  // namespace lunvar
