#include "core/foreign_core.h"

namespace lunvar {

std::optional<std::string> yabanci_cekirdek(AppHandle&) { return std::nullopt; }

}  // namespace lunvar
