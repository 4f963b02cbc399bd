// Process entry of the shell.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/start.h"
#include "app/backend_choice.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return lunvar::kabuk_baslat(args, lunvar::secili_arka_uc);
}
