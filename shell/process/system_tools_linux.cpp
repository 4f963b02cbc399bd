#include "process/system_tools.h"

namespace lunvar {

namespace {
// Debian keeps ps and kill in /usr/bin; older layouts in /bin.
std::string ilk_var_olan(std::initializer_list<const char*> yollar) {
  std::error_code ec;
  for (const char* y : yollar)
    if (std::filesystem::exists(y, ec)) return y;
  return *yollar.begin();
}
}  // namespace

SistemAraclari sistem_araclari() {
  // xattr and codesign are macOS tools; on Linux only a test's stand-ins exist, found on the search path.
  return {"/usr/bin/lsof",
          ilk_var_olan({"/usr/bin/ps", "/bin/ps"}),
          ilk_var_olan({"/usr/bin/kill", "/bin/kill"}),
          "pkill",
          "xattr",
          "codesign",
          "/proc"};
}

}  // namespace lunvar
