#pragma once
namespace lunvar {
class AppHandle;
// Stops every core this shell started. Safe to call twice and with no core left.
void cekirdegi_durdur(AppHandle& app);
}  // namespace lunvar
