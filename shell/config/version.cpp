#include "config/version.h"

#include "config/deployment.h"

namespace lunvar::config {

// LUNVAR_SURUM_YERINE names another version for a test build's second shell; otherwise the build's.
std::string_view surum() {
#ifdef LUNVAR_SURUM_YERINE
  return LUNVAR_SURUM_YERINE;
#else
  return deployment::kVersion;
#endif
}

}  // namespace lunvar::config
