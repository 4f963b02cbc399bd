/*
 * Builds the two scripts the UYAP window starts with, one for the page's world and one for the
 * reader's. The observer switch is read from the environment once per call and used for both, so
 * the page script and the reader's configuration agree on it. Origins enter the configuration line
 * only as escaped literals, so that their text cannot be read as code.
 */
#include "uyap/startup_script.h"

#include <cstdlib>

#include "config/embedded_assets.h"
#include "paths/paths.h"

namespace lunvar {

namespace {
constexpr const char* kGozlemDegiskeni = "MRV_GOZLEM";
constexpr std::string_view kGozlemAcik = "1";

void hex_kacis(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}
}  // namespace

std::optional<std::string> betik_dizgesi(std::string_view text) {
  if (!valid_utf8(text)) return std::nullopt;
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      // HTML-significant characters: "</script>", "<!--" and "-->" must never appear literally.
      case '<':
      case '>':
      case '/': hex_kacis(out, c); continue;
      default: break;
    }
    // Control characters without a short escape end up here; bytes from 0x80 up are copied as they
    // are, since the text is known to be valid UTF-8.
    if (c < 0x20 || c == 0x7F) {
      hex_kacis(out, c);
      continue;
    }
    // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) end a line for pre-2019 JavaScript parsers.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if (third == 0xA8 || third == 0xA9) {
        // 0x2000 | 0x28 is 0x2028. Skipping two bytes here and one in the loop header consumes the
        // whole three-byte sequence.
        hex_kacis(out, 0x2000u | (third == 0xA8 ? 0x28u : 0x29u));
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  out += '"';
  return out;
}

std::string yapilandirma_satiri(const std::vector<std::string>& kokenler, bool gozlem) {
  std::string line = "window.__MRV_UYAP_CFG__={kokenler:[";
  bool first = true;
  for (const auto& koken : kokenler) {
    const auto literal = betik_dizgesi(koken);
    // A skipped origin leaves `first` alone, so the list never starts with a comma or holds an
    // empty place.
    if (!literal) continue;
    if (!first) line += ',';
    line += *literal;
    first = false;
  }
  return line + "],gozlem:" + (gozlem ? "true" : "false") + "};\n";
}

bool gozlem_acik(const std::optional<std::string>& gozlem) { return gozlem && *gozlem == kGozlemAcik; }

std::string sayfa_betigi(const std::optional<std::string>& gozlem) {
  if (gozlem_acik(gozlem)) return gozlemci_betigi() + "\n" + sayfa_parcasi_betigi();
  return sayfa_parcasi_betigi();
}

UyapBetikleri uyap_baslangic_betikleri(const std::vector<std::string>& kokenler) {
  const char* deger = std::getenv(kGozlemDegiskeni);  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread
  const auto gozlem = deger != nullptr ? std::optional<std::string>(deger) : std::nullopt;
  // The configuration line comes before the reader, which finds the global already set when it
  // runs.
  return {sayfa_betigi(gozlem), yapilandirma_satiri(kokenler, gozlem_acik(gozlem)) + okuyucu_betigi()};
}

}  // namespace lunvar
