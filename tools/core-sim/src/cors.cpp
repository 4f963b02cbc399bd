/*
 * Compares a browser origin with the admitted ones, and removes the tokens from a health answer by
 * parsing and rewriting it.
 */
#include "cors.h"

#include "state.h"

namespace core_sim {

bool koken_izinli(std::string_view koken, const std::vector<std::string>& ekler) {
  if (koken == kUygulamaKokeni) return true;
  for (const auto& ek : ekler) {
    if (ek == "*" || ek == koken) return true;
  }
  return false;
}

std::string belirtecsiz_saglik(const std::string& govde) {
  json saglik = json::parse(govde, nullptr, false);
  if (!saglik.is_object()) return govde;
  saglik.erase("pair_token");
  // uyap may be missing or no object; then just pair_token is removed.
  if (const auto uyap = saglik.find("uyap"); uyap != saglik.end() && uyap->is_object()) uyap->erase("token");
  return json_yaz(saglik);
}

}  // namespace core_sim
