#include "update/manifest.h"

#include <nlohmann/json.hpp>

#include <regex>

#include "update/address_policy.h"
#include "update/log_value.h"

namespace lunvar {

namespace {
bool rfc3339(const std::string& s) {
  static const std::regex re(
      R"(^\d{4}-\d{2}-\d{2}[Tt ]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2})$)");
  return std::regex_match(s, re);
}
}  // namespace

Result<Manifest> manifest_coz(std::string_view body, const std::string& platform) {
  const nlohmann::json j = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded()) return err("the manifest is not JSON");
  if (!j.is_object()) return err("the manifest is not a JSON object");
  Manifest m;
  const auto version = j.find("version");
  if (version == j.end() || !version->is_string()) return err("the manifest has no version");
  m.version = version->get<std::string>();
  auto parsed = surum_coz(m.version);
  if (!parsed) return err("the manifest's version is not a semantic version: " + gunluk_degeri(m.version));
  m.surum = *parsed;
  if (auto notes = j.find("notes"); notes != j.end() && notes->is_string()) m.notes = notes->get<std::string>();
  if (auto date = j.find("pub_date"); date != j.end()) {
    if (!date->is_string() || !rfc3339(date->get<std::string>())) {
      return err("the manifest's pub_date is not an RFC 3339 time");
    }
    m.pub_date = date->get<std::string>();
  }
  const auto platforms = j.find("platforms");
  if (platforms == j.end() || !platforms->is_object()) return err("the manifest has no platforms");
  const auto entry = platforms->find(platform);
  if (entry == platforms->end() || !entry->is_object()) {
    return err("the manifest has no entry for platform " + platform);
  }
  const auto url = entry->find("url");
  const auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string()) return err("the manifest's " + platform + " entry has no url");
  if (signature == entry->end() || !signature->is_string() || signature->get<std::string>().empty()) {
    return err("the manifest's " + platform + " entry has no signature");
  }
  m.url = url->get<std::string>();
  if (!guncelleme_adresi_kabul(m.url)) {
    return err("the archive address is not https (nor a loopback address): " + gunluk_adresi(m.url));
  }
  m.signature = signature->get<std::string>();
  return m;
}

}  // namespace lunvar
