#pragma once
namespace lunvar {
class AppHandle;
// Shows the main window, then focuses it; failures are ignored and a missing window is a no-op.
void ana_pencereyi_goster(AppHandle& app);
}  // namespace lunvar
