/*
 * Turns a manifest's JSON into a Manifest for one platform, stopping at the first field that does
 * not hold. Version, address and signature are required, notes and date optional. Nothing is
 * downloaded or verified here: the signature is only carried along as text. Version and address
 * pass through the log helpers before they enter an error, since they come from outside.
 */
#include "update/manifest.h"

#include <nlohmann/json.hpp>

#include "update/address_policy.h"
#include "update/log_value.h"

namespace lunvar {

namespace {
// `text` from `at` on follows `shape`, where 'd' stands for a digit and 'T' for "T", "t" or a space.
bool follows(std::string_view text, size_t at, std::string_view shape) {
  // The subtraction is unsigned, so `at` must not exceed the text's length; both callers ensure
  // this.
  if (text.size() - at < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = text[at + i];
    const bool fits = shape[i] == 'd'   ? (c >= '0' && c <= '9')
                      : shape[i] == 'T' ? (c == 'T' || c == 't' || c == ' ')
                                        : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

// "2026-12-15T10:00:00", an optional fraction of any length, then "Z" or an offset "+03:00". Read by hand: a
// regular expression matched the fraction recursively, one stack frame per digit, so a long fraction from
// the network overflowed the stack.
bool rfc3339(std::string_view s) {
  constexpr std::string_view kDateTime = "dddd-dd-ddTdd:dd:dd";
  if (!follows(s, 0, kDateTime)) return false;
  size_t at = kDateTime.size();
  if (at < s.size() && s[at] == '.') {
    // Steps over the dot and remembers the first digit's place, so that "10:00:00.Z", a dot
    // without digits, is refused.
    const size_t first = ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    if (at == first) return false;
  }
  // With nothing left this is empty and matches neither form below: a time without a zone is
  // refused.
  const std::string_view zone = s.substr(at);
  if (zone == "Z" || zone == "z") return true;
  // For "+03:00" the length must be exactly 6, one sign and five characters, which also rules out
  // trailing text.
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && follows(zone, 1, "dd:dd");
}
}  // namespace

Result<Manifest> manifest_coz(std::string_view body, const std::string& platform) {
  // The final false turns exceptions off; malformed input comes back as a discarded value instead.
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
  // Notes of another type are ignored and stay empty, whereas a date that is present but malformed
  // rejects the whole manifest.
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
  // An empty signature counts as a missing one.
  if (signature == entry->end() || !signature->is_string() || signature->get<std::string>().empty()) {
    return err("the manifest's " + platform + " entry has no signature");
  }
  m.url = url->get<std::string>();
  // Checked before the manifest is handed out, so a caller never receives an address the policy
  // refused.
  if (!guncelleme_adresi_kabul(m.url)) {
    return err("the archive address is not https (nor a loopback address): " + gunluk_adresi(m.url));
  }
  m.signature = signature->get<std::string>();
  return m;
}

}  // namespace lunvar
