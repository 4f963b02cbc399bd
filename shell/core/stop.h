#pragma once
namespace lunvar {
class AppHandle;
// Stops every core this shell started. Safe to call twice and with no core left.
void cekirdegi_durdur(AppHandle& app);
// The exit-requested handler: the exit begins (no launch may start or store a core from now on, and a
// launch under way is abandoned), then every core is stopped.
void cikista_cekirdekleri_durdur(AppHandle& app);
}  // namespace lunvar
