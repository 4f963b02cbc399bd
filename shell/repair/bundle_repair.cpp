#include "repair/bundle_repair.h"

namespace lunvar {

// The checks concern the macOS application bundle; a Linux build has no bundle to repair.
void macos_onar(AppHandle&) {}

}  // namespace lunvar
