#include "profiles/registry.h"

#include "core/agent_port.h"
#include "paths/paths.h"
#include "profiles/card_map.h"
#include "profiles/json_file.h"
#include "profiles/profile_name.h"

namespace lunvar {

namespace {
std::filesystem::path registry_file() { return dirs_kok() / kProfillerDosyasi; }

bool is_port_offset(const nlohmann::json& v) {
  return v.is_number_unsigned() && v.get<uint64_t>() <= UINT16_MAX;
}
}  // namespace

std::vector<std::pair<std::string, uint16_t>> profiller() {
  nlohmann::json kayit = json_nesne_oku(registry_file());
  kayit[kVarsayilanProfil] = 0U;
  std::vector<std::pair<std::string, uint16_t>> out;
  for (const auto& [ad, ofset] : kayit.items()) {
    // An entry that is not a 16-bit offset is passed over; the others still count.
    if (!is_port_offset(ofset)) continue;
    out.emplace_back(ad, static_cast<uint16_t>(agent_port() + ofset.get<uint64_t>()));
  }
  return out;
}

Status profil_unut(const std::string& ad) {
  if (ad == kVarsayilanProfil) return err("Varsayılan profil listeden çıkarılamaz.");
  // Other entries are written back exactly as they were, odd values included.
  nlohmann::json kayit = json_nesne_oku(registry_file());
  kayit.erase(ad);
  std::error_code ec;
  std::filesystem::create_directories(dirs_kok(), ec);
  bozuk_dosyayi_ayir(registry_file());
  if (auto yazildi = json_yaz(registry_file(), kayit); !yazildi) return yazildi;
  (void)kart_haritasindan_profili_sil(ad);
  return {};
}

}  // namespace lunvar
