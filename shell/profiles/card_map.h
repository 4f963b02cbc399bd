#pragma once
// The card map (`profil-kartlar.json`): card fingerprint key → profile name.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace lunvar {

constexpr const char* kKartHaritasiDosyasi = "profil-kartlar.json";

// The whole map as stored; a value that is not a profile name is kept but never answered.
nlohmann::json kart_haritasi();
// Trimmed and upper-cased by the Unicode default mapping (not the Turkish one: i becomes I).
std::string parmakizi_anahtari(const std::string& parmakizi);
std::optional<std::string> kartin_profili(const std::string& parmakizi);
// Records the card for the profile `profil` (trimmed), or for this shell's profile when it is blank: since the
// page switches vaults inside one shell, the vault it shows is not always the one the shell started with.
Status profil_kart_kaydet(const std::string& parmakizi, const std::string& profil = {});
// Drops every card of the profile `ad`.
Status kart_haritasindan_profili_sil(const std::string& ad);

}  // namespace lunvar
