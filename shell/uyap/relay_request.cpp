/*
 * Decides which messages become calls to the core. A message must first come from the top frame of
 * an allowed origin; then its JSON is read, and its method and path are matched against fixed
 * lists, plus one pattern for paths with a variable segment. The result is either a ready call or
 * an error text, so the sending side gets nothing that was not matched here.
 */
#include "uyap/relay_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "uyap/portal_origin.h"

namespace lunvar::uyap {

namespace {
constexpr const char* kGecersizIleti = "geçersiz ileti";
constexpr const char* kIzinsizCagri = "izin verilmeyen çağrı";
constexpr const char* kGovdeBuyuk = "istek gövdesi çok büyük";
constexpr const char* kYabanciSayfa = "ileti bu pencerenin portal sayfasından gelmedi";

constexpr std::array<std::string_view, 3> kGetYollari = {"/uyap/mod", "/uyap/komut", "/uyap/profil"};
constexpr std::array<std::string_view, 5> kPostYollari = {"/uyap/is-sonuc", "/uyap/evrak-indir",
                                                          "/uyap/evrak-bilinen", "/uyap/veri", "/uyap/gozlem/kayit"};
constexpr std::string_view kEvrakOnu = "/uyap/evrak/";
constexpr std::string_view kTalimatSonu = "/talimat";
constexpr std::string_view kPaketSonu = "/dosya";
constexpr std::string_view kEvrakIndir = "/uyap/evrak-indir";

// The value 0 to 15 of a hex digit in either case, or -1 for any other character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

// One path segment as encodeURIComponent writes it: unreserved characters and %XX escapes only. Its decoded
// value is never empty, ".", "..", and holds no separator, control character or further escape, so that no
// decoding on the core's side can make it another path.
bool evrak_parcasi_gecerli(std::string_view segment) {
  std::string decoded;
  for (size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    if (c == '%') {
      // An escape needs two characters after the percent sign: "a%4" (size 3, i = 1) is refused,
      // while "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= segment.size()) return false;
      const int hi = hex_value(segment[i + 1]);
      const int lo = hex_value(segment[i + 2]);
      if (hi < 0 || lo < 0) return false;
      decoded += static_cast<char>(hi * 16 + lo);
      i += 2;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) == 0 && std::string_view("-_.~!*'()").find(c) == std::string_view::npos) return false;
    decoded += c;
  }
  if (decoded.empty() || decoded == "." || decoded == "..") return false;
  // This looks at the decoded text, since the loop lets any well-formed escape through: "%2F"
  // decodes to a slash and is refused, and "%252F" decodes to "%2F", whose percent sign is
  // refused.
  return std::none_of(decoded.begin(), decoded.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == '%' || c == '?' || c == '#';
  });
}

// /uyap/evrak/<one encoded segment><son>.
bool evrak_yolu(std::string_view yol, std::string_view son) {
  // The length test keeps the prefix and the suffix from sharing a slash. "/uyap/evrak/talimat"
  // starts with the one and ends with the other, but its 19 characters are not more than 12 + 8,
  // so it is refused; without the test the length subtracted below would wrap around.
  if (yol.size() <= kEvrakOnu.size() + son.size() || !yol.starts_with(kEvrakOnu) || !yol.ends_with(son)) {
    return false;
  }
  return evrak_parcasi_gecerli(yol.substr(kEvrakOnu.size(), yol.size() - kEvrakOnu.size() - son.size()));
}

bool get_yolu(std::string_view yol) {
  if (std::find(kGetYollari.begin(), kGetYollari.end(), yol) != kGetYollari.end()) return true;
  return evrak_yolu(yol, kTalimatSonu) || evrak_yolu(yol, kPaketSonu);
}

bool post_yolu(std::string_view yol) {
  return std::find(kPostYollari.begin(), kPostYollari.end(), yol) != kPostYollari.end();
}

// Null when the field is missing or not a string; the pointer is into `doc` and lives no longer
// than it.
const std::string* dizge_alani(const nlohmann::json& doc, const char* name) {
  const auto it = doc.find(name);
  return it != doc.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}
}  // namespace

Result<CekirdekCagrisi> cekirdek_cagrisi(const std::string& json) {
  // With exceptions off, malformed text yields a discarded value, which is not an object, so it
  // gets the same refusal as a valid array or number.
  auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return err(kGecersizIleti);
  const std::string* method = dizge_alani(doc, "method");
  const std::string* yol = dizge_alani(doc, "yol");
  if (method == nullptr || yol == nullptr) return err(kGecersizIleti);
  const auto govde = doc.find("govde");
  CekirdekCagrisi cagri{*method, *yol, std::nullopt};
  if (*method == "GET") {
    // An explicit null body counts as no body; any other value, even an empty string, refuses the
    // GET.
    if ((govde != doc.end() && !govde->is_null()) || !get_yolu(*yol)) return err(kIzinsizCagri);
    cagri.ikili_yanit = evrak_yolu(*yol, kPaketSonu);
    return cagri;
  }
  if (*method != "POST" || !post_yolu(*yol)) return err(kIzinsizCagri);
  if (govde == doc.end() || !govde->is_string()) return err(kGecersizIleti);
  auto& text = govde->get_ref<std::string&>();
  // A body of exactly the cap passes. 25 MiB of document is 34,952,536 characters of base64, which
  // leaves about 7 million of the 41,943,040 bytes for the JSON around it.
  if (text.size() > (*yol == kEvrakIndir ? kEvrakGovdeSiniri : kGovdeSiniri)) return err(kGovdeBuyuk);
  cagri.govde = std::move(text);  // the body is the bulk of the message: moved, never copied
  return cagri;
}

Result<CekirdekCagrisi> aktarilacak_cagri(const WorldMessage& msg, const std::vector<std::string>& kokenler) {
  if (!msg.main_frame || !koken_izinli(msg.page_url, kokenler)) return err(kYabanciSayfa);
  return cekirdek_cagrisi(msg.json);
}

}  // namespace lunvar::uyap
