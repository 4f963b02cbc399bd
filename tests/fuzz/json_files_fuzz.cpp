// The JSON files the shell reads at start, as an older version or a damaged disk may have left them: the
// profile registry and the card map. Reading never fails, the default profile is always listed, and a
// rewrite keeps every entry it does not change.
// Input: the registry's bytes, a NUL, the card map's bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "paths/paths.h"
#include "profiles/card_map.h"
#include "profiles/json_file.h"
#include "profiles/profile_name.h"
#include "profiles/registry.h"

namespace fs = std::filesystem;

namespace {
constexpr uint16_t kAgentPort = 8791;
constexpr const char* kCard = " kart-\xc4\xb1 ";  // blanks around, a dotless i: the key is upper-cased

void put(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void registry_properties() {
  const auto before = lunvar::json_nesne_oku(lunvar::dirs_kok() / lunvar::kProfillerDosyasi);
  fuzz::require(before.is_object(), "the registry reads as an object");
  const auto list = lunvar::profiller();
  bool has_default = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) fuzz::require(list[i - 1].first < list[i].first, "profiles are listed once each, in name order");
    if (list[i].first == "varsayilan") has_default = list[i].second == kAgentPort;
  }
  fuzz::require(has_default, "the default profile is listed at the agent port");

  fuzz::require(lunvar::profil_unut("ofis").ok(), "forgetting a profile succeeds in a writable folder");
  auto after = lunvar::json_nesne_oku(lunvar::dirs_kok() / lunvar::kProfillerDosyasi);
  auto expected = before;
  expected.erase("ofis");
  fuzz::require(after == expected, "forgetting keeps every other entry as it was");
  fuzz::require(!lunvar::profil_unut("varsayilan").ok(), "the default profile cannot be forgotten");
}

void card_map_properties() {
  const auto before = lunvar::kart_haritasi();
  fuzz::require(before.is_object(), "the card map reads as an object");
  fuzz::require(lunvar::profil_kart_kaydet(kCard).ok(), "recording a card succeeds in a writable folder");
  const auto after = lunvar::kart_haritasi();
  const std::string key = lunvar::parmakizi_anahtari(kCard);
  fuzz::require(lunvar::kartin_profili(kCard) == lunvar::profil_adi(), "a recorded card is found again");
  for (const auto& [k, v] : before.items()) {
    if (k != key) fuzz::require(after.contains(k) && after[k] == v, "recording keeps every other card");
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  ::setenv("HOME", fuzz::private_folder().c_str(), 1);
  ::unsetenv("USERPROFILE");
  ::unsetenv("MRV_PROFIL");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [registry, cards] = fuzz::split_once(fuzz::text_of(data, size), '\0');
  const fs::path folder = lunvar::dirs_kok();
  fs::remove_all(folder);
  fs::create_directories(folder);
  put(folder / lunvar::kProfillerDosyasi, registry);
  put(folder / lunvar::kKartHaritasiDosyasi, cards);
  registry_properties();
  card_map_properties();
  return 0;
}
