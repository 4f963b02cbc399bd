#pragma once
#include <nlohmann/json.hpp>

namespace lunvar {
class AppHandle;
// The diagnosis object the page shows when the core stays silent.
nlohmann::json cekirdek_tani(AppHandle& app);
}  // namespace lunvar
