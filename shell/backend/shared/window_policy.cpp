/*
 * Holds the window decisions as functions without state of their own. check_window_desc comes
 * first, because first_address picks its source by whether a page is set and so counts on a
 * description that has just one. navigation_allowed compares schemes by hand.
 */
#include "backend/shared/window_policy.h"

#include "config/app_config.h"

namespace lunvar::backend {

Status check_window_desc(const WindowDesc& desc, bool exists) {
  if (exists) return err("a window labelled " + desc.label + " already exists");
  // Equal emptiness means both or neither are set, so one comparison refuses both cases.
  if (desc.page.empty() == desc.url.empty()) return err("pencere için gömülü sayfa ya da adres gerekir: " + desc.label);
  return {};
}

std::string first_address(const WindowDesc& desc) {
  if (!shows_app_pages(desc)) return desc.url;
  return std::string(config::kAppOrigin) + "/" + (desc.page.starts_with("/") ? desc.page.substr(1) : desc.page);
}

bool navigation_allowed(bool app_window, std::string_view url) {
  if (app_window) return true;
  // The colon is part of the comparison, so a longer scheme such as "lunvarx:" does not match.
  const std::string scheme = std::string(config::kAppScheme) + ":";
  if (url.size() < scheme.size()) return true;
  for (size_t i = 0; i < scheme.size(); ++i) {
    // Schemes are case-insensitive: LUNVAR://localhost is the same address.
    const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
    if (c != scheme[i]) return true;
  }
  return false;
}

bool close_allowed(const CloseRequestHandler& handler, const std::string& label) {
  return handler ? handler(label) : true;
}

}  // namespace lunvar::backend
