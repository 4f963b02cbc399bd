#pragma once
// The registry of known profiles (`profiller.json`): profile name → 16-bit port offset.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/result.h"

namespace lunvar {

constexpr const char* kProfillerDosyasi = "profiller.json";

// Every profile as (name, 8791 + offset) in name order, "varsayilan" always present at offset 0.
std::vector<std::pair<std::string, uint16_t>> profiller();
// Removes a profile from the registry and its cards from the card map; the default profile cannot go.
Status profil_unut(const std::string& ad);

}  // namespace lunvar
