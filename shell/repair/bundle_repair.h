#pragma once
namespace lunvar {
class AppHandle;
// Checks and repairs the installed application before the first core launch.
void macos_onar(AppHandle& app);
}  // namespace lunvar
