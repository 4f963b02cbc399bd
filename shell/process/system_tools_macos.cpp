#include "process/system_tools.h"

namespace lunvar {

SistemAraclari sistem_araclari() {
  // Full paths for the tools that change the bundle, so that a search path set by whoever started the shell
  // cannot put another program in their place.
  return {"/usr/sbin/lsof", "/bin/ps", "/bin/kill", "pkill", "/usr/bin/xattr", "/usr/bin/codesign", {}};
}

}  // namespace lunvar
