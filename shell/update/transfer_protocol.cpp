#include "update/transfer_protocol.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace lunvar {

std::string aktarim_bas_satiri(const AkisYaniti& head) {
  const nlohmann::json j = {{"status", head.status},
                            {"declared", head.declared ? nlohmann::json(*head.declared) : nlohmann::json(nullptr)},
                            {"content_type", head.content_type}};
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Result<AkisYaniti> aktarim_bas_satirini_coz(const std::string& line) {
  auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object() || !j.contains("status") || !j["status"].is_number_integer()) {
    return err("the transfer helper sent no usable head");
  }
  AkisYaniti r;
  r.status = j["status"].get<long>();
  if (j.contains("declared") && j["declared"].is_number_unsigned()) r.declared = j["declared"].get<uint64_t>();
  if (j.contains("content_type") && j["content_type"].is_string()) r.content_type = j["content_type"];
  return r;
}

std::string aktarim_ilerleme_satiri(uint64_t written) { return std::to_string(written) + "\n"; }

std::optional<uint64_t> aktarim_ilerleme_satirini_coz(std::string_view line) {
  if (line.empty() || line.size() > kAktarimIlerlemeSatiriEnFazla) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return value;
}

}  // namespace lunvar
