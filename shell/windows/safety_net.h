#pragma once
namespace lunvar {
class AppHandle;
// Starts the task that shows the main window after 6 seconds if the page has not done so.
void pencere_guvenlik_agi(AppHandle& app);
}  // namespace lunvar
