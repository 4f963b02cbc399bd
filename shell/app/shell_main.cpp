// Entry of the shell program. It is normally started by the process entry (main.cpp) with the instance
// lock already held; started directly (or by a restart, which runs this program again) it takes the lock
// itself.
#include <string>
#include <vector>

#include "app/backend_choice.h"
#include "app/lock_handover.h"
#include "app/start.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (lunvar::devredilen_kilidi_al()) return lunvar::kabuk_baslat_kilitli(args, lunvar::secili_arka_uc);
  return lunvar::kabuk_baslat(args, lunvar::secili_arka_uc);
}
