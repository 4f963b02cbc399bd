/*
 * Turns a health reply into a window request, reading fields through type checks so that a missing
 * or mistyped one falls back to its default instead of throwing.
 */
#include "uyap/health_request.h"

#include "core/core_client.h"

namespace lunvar {

namespace {
bool is_true(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> string_of(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
}  // namespace

std::optional<UyapIstegi> uyap_istegi_oku(const nlohmann::json& health) {
  if (!health.is_object()) return std::nullopt;
  auto uyap = health.find("uyap");
  // A null value still counts as present: the result then carries the top-level fields and the
  // defaults for the rest.
  if (uyap == health.end()) return std::nullopt;
  UyapIstegi istek;
  istek.pair_token = pair_token_of(health);
  istek.pencere_one = is_true(health, "pencere_one");
  if (uyap->is_object()) {
    istek.open_request = is_true(*uyap, "open_request");
    istek.token = string_of(*uyap, "token").value_or("");
    istek.url = string_of(*uyap, "url");
  }
  return istek;
}

}  // namespace lunvar
