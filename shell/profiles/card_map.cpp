/*
 * Keeps the link from card to profile in one JSON object, read afresh for each lookup and
 * rewritten whole for each change. Lookups and saves put the fingerprint through the same
 * normalisation, so letter case does not separate them.
 */
#include "profiles/card_map.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "paths/paths.h"
#include "profiles/json_file.h"
#include "profiles/profile_name.h"

namespace lunvar {

namespace {
std::filesystem::path card_file() { return dirs_kok() / kKartHaritasiDosyasi; }

Status write_map(const nlohmann::json& map) {
  std::error_code ec;
  std::filesystem::create_directories(dirs_kok(), ec);
  // Must come before the write: a damaged file reads as an empty map, and writing that map would
  // otherwise replace its content.
  bozuk_dosyayi_ayir(card_file());
  return json_yaz(card_file(), map);
}
}  // namespace

nlohmann::json kart_haritasi() { return json_nesne_oku(card_file()); }

std::string parmakizi_anahtari(const std::string& parmakizi) {
  std::string out;
  // The root locale gives the language-neutral mapping (i → I, ß → SS), never the Turkish dotted İ.
  icu::UnicodeString::fromUTF8(bosluk_kirp(parmakizi)).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::optional<std::string> kartin_profili(const std::string& parmakizi) {
  const nlohmann::json map = kart_haritasi();
  auto it = map.find(parmakizi_anahtari(parmakizi));
  if (it == map.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Status profil_kart_kaydet(const std::string& parmakizi, const std::string& profil) {
  const std::string anahtar = parmakizi_anahtari(parmakizi);
  // Tested after normalising, so a fingerprint of blanks alone is refused too.
  if (anahtar.empty()) return err("parmak izi boş");
  const std::string ad = bosluk_kirp(profil);
  nlohmann::json map = kart_haritasi();
  map[anahtar] = ad.empty() ? profil_adi() : ad;
  return write_map(map);
}

Status kart_haritasindan_profili_sil(const std::string& ad) {
  nlohmann::json map = kart_haritasi();
  for (auto it = map.begin(); it != map.end();) {
    if (*it == ad) {
      // erase already returns the next entry; advancing as well would skip one.
      it = map.erase(it);
    } else {
      ++it;
    }
  }
  return write_map(map);
}

}  // namespace lunvar
