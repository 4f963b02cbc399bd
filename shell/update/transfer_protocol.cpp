/*
 * Writes and parses the short texts passed between the shell and its transfer helper: the response
 * head as JSON, the progress count and the limits argument. Each writer has a matching parser, and
 * malformed text comes back as an error or nullopt, not as an exception. The head parser is the
 * lenient one, requiring only an integer status.
 */
#include "update/transfer_protocol.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace lunvar {

std::string aktarim_bas_satiri(const AkisYaniti& head) {
  const nlohmann::json j = {{"status", head.status},
                            {"declared", head.declared ? nlohmann::json(*head.declared) : nlohmann::json(nullptr)},
                            {"content_type", head.content_type}};
  // The content type comes from the server and may hold invalid UTF-8, on which the default
  // handler would throw. Without indentation the JSON stays on one line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Result<AkisYaniti> aktarim_bas_satirini_coz(const std::string& line) {
  // Unparsable text yields a discarded value, which is not an object, so the check below refuses
  // it too.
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
  // from_chars stops at the first non-digit: "12a" gives 12 with end before the "a", so the whole
  // length must be consumed.
  if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
  return value;
}

std::string aktarim_sinirlari_metni(const AktarimSinirlari& s) {
  return std::to_string(s.en_az_hiz) + ":" + std::to_string(s.durgunluk_penceresi.count()) + ":" +
         std::to_string(s.en_uzun_sure.count());
}

std::optional<AktarimSinirlari> aktarim_sinirlarini_coz(std::string_view text) {
  uint64_t parts[3] = {0, 0, 0};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at == end || *at != ':') return std::nullopt;
      ++at;
    }
    const auto [next, ec] = std::from_chars(at, end, parts[i]);
    if (ec != std::errc() || next == at) return std::nullopt;
    at = next;
  }
  // Beyond these bounds no value means anything for a download, and the stall rule's product stays far
  // from overflowing.
  constexpr uint64_t kEnFazlaSaniye = 366ULL * 24 * 60 * 60;
  constexpr uint64_t kEnFazlaHiz = 1ULL << 30;
  // A least speed of 0 passes: "0:30:60" is accepted, while "0:0:60" is refused for its window and
  // "1:2:3:4" for the leftover ":4".
  if (at != end || parts[0] > kEnFazlaHiz || parts[1] == 0 || parts[2] == 0 || parts[1] > kEnFazlaSaniye ||
      parts[2] > kEnFazlaSaniye) {
    return std::nullopt;
  }
  AktarimSinirlari s;
  s.en_az_hiz = parts[0];
  s.durgunluk_penceresi = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(parts[1]));
  s.en_uzun_sure = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(parts[2]));
  return s;
}

}  // namespace lunvar
