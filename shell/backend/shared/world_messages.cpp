/*
 * Joins a fixed folder name to a base path, without creating the folder or checking that it
 * exists.
 */
#include "backend/shared/world_messages.h"

namespace lunvar::backend {

namespace {
constexpr const char* kRulesFolder = "icerik-kurallari";
}

std::filesystem::path content_rules_folder(const WindowDesc& desc, const std::filesystem::path& app_data) {
  const std::filesystem::path base = desc.data_dir.empty() ? app_data : std::filesystem::path(desc.data_dir);
  return base / kRulesFolder;
}

}  // namespace lunvar::backend
