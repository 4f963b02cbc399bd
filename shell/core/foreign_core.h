#pragma once
#include <optional>
#include <string>

namespace lunvar {
class AppHandle;
// The path of a core of another installation listening on the agent port, if any.
std::optional<std::string> yabanci_cekirdek(AppHandle& app);
}  // namespace lunvar
