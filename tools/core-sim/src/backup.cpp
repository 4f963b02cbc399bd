/*
 * Simulates the vault's backup, restore and deletion requests without touching a real vault or
 * writing a file. yedek_yaniti picks a handler by path; the handler checks the request step by
 * step, answers the first failure and returns before any state has changed. Only a request that
 * passes changes the shared SimDurumu: restore and deletion patch the `configured` and `unlocked`
 * health fields, and all three record their last run under one extra state key. The order of the
 * checks decides which error a client sees when several things are wrong.
 */
#include "backup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "process.h"
#include "routes.h"

namespace core_sim {
namespace {

// The demo vault's contents: what an export reports and what a restore brings back.
constexpr long long kDemoYedekBoyutu = 48234496;  // 46 MB
constexpr int kDemoBelgeSayisi = 128;
// Both limits are inclusive and count the characters left after trimming.
constexpr std::size_t kPinEnAz = 4;
constexpr std::size_t kPinEnCok = 8;
constexpr const char* kDosyaOnEki = "Lunvar-kasa-";
constexpr const char* kDosyaUzantisi = ".mrvkasa";
constexpr const char* kYedekDurumu = "yedek";

// Parses without exceptions: malformed text gives a discarded value, which is not an object, so
// the callers' is_object() check turns it into a 400.
json govde_json(const httplib::Request& req) { return json::parse(req.body, nullptr, false); }

// A missing key, a value of another type and an empty string all give "". A PIN sent as the number
// 1234 therefore counts as no PIN.
std::string dize(const json& o, const char* anahtar) {
  if (!o.is_object()) return {};
  const auto it = o.find(anahtar);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// For " 1234\n" the first kept character is at 1 and the last at 4, so 4 characters are taken from
// 1. Text made only of blanks gives "".
std::string kirp(std::string_view s) {
  const auto bas = s.find_first_not_of(" \t\r\n");
  if (bas == std::string_view::npos) return {};
  const auto son = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(bas, son - bas + 1));
}

bool pin_bicimi(const std::string& pin) {
  return pin.size() >= kPinEnAz && pin.size() <= kPinEnCok &&
         std::all_of(pin.begin(), pin.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Standard Base64 with padding, nothing else; nullopt for anything malformed.
std::optional<std::string> base64_coz(std::string_view s) {
  if (s.empty() || s.size() % 4 != 0) return std::nullopt;
  auto deger = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string cikti;
  for (std::size_t i = 0; i < s.size(); i += 4) {
    // Padding is accepted only in the last group and only in its third and fourth places; an "="
    // anywhere else fails in the lookup below or as data after padding.
    const bool son_grup = i + 4 == s.size();
    int v[4];
    int dolgu = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s[i + k];
      if (c == '=' && son_grup && k >= 2) {
        ++dolgu;
        v[k] = 0;
        continue;
      }
      if (dolgu > 0) return std::nullopt;  // data after padding
      v[k] = deger(c);
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits. "TQ==" gives 19, 16, 0, 0, so n is 0x4D0000 and, with two
    // padding signs, only the first byte, "M", is kept.
    const unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    cikti.push_back(static_cast<char>((n >> 16) & 0xFF));
    if (dolgu < 2) cikti.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (dolgu < 1) cikti.push_back(static_cast<char>(n & 0xFF));
  }
  return cikti;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool utf8_gecerli(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // `ek` is the number of continuation bytes the lead byte announces, and `kod` collects the
    // code point. The bytes C4 B0 give ek 1 and kod 4, then (4 << 6) | 0x30 = 0x130.
    std::size_t ek = 0;
    unsigned kod = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      ek = 1;
      kod = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      ek = 2;
      kod = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      ek = 3;
      kod = b & 0x07;
    } else {
      return false;
    }
    // i + ek is the index of the last byte of the sequence, so a string cut off in the middle is
    // refused before the loop reads past its end.
    if (i + ek >= s.size()) return false;
    for (std::size_t k = 1; k <= ek; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      kod = (kod << 6) | (c & 0x3F);
    }
    // Smallest code point that needs `ek` continuation bytes; entry 0 is only a filler, since
    // ASCII never gets here. C0 80 decodes to 0, which is below 0x80, and is refused as overlong.
    static constexpr unsigned kEnAz[] = {0, 0x80, 0x800, 0x10000};
    if (kod < kEnAz[ek] || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) return false;
    i += ek + 1;
  }
  return true;
}

// Builds the path that the export reports. The stamp is local time to the second, so two exports
// within one second get the same path. Without a usable HOME the root is /tmp.
std::string masaustu_yolu() {
  const char* ev = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe): nothing in this program changes its environment
  const std::string kok = ev != nullptr && *ev != '\0' ? ev : "/tmp";
  const std::time_t simdi = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm yerel{};
  localtime_r(&simdi, &yerel);
  char damga[32];
  (void)std::strftime(damga, sizeof damga, "%Y%m%d-%H%M%S", &yerel);  // 15 characters always fit
  return kok + "/Desktop/" + kDosyaOnEki + damga + kDosyaUzantisi;
}

// Reads the whole record, sets one field and stores it back, so a new `son_silme` leaves an
// earlier `son_yedek` in place. A record that is not an object yet is replaced by an empty one.
void yedek_durumunu_isle(SimDurumu& d, const char* alan, json deger) {
  json y = d.ek_durum(kYedekDurumu);
  if (!y.is_object()) y = json::object();
  y[alan] = std::move(deger);
  d.ek_durum_ayarla(kYedekDurumu, std::move(y));
}

// Export: the demo vault is bound to a card, so a backup without the card PIN is written but not bound
// (`eimza_gerekli`), and a PIN that cannot be the card's leaves it unbound with a reason.
void tam_yedek(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  if (!d.acik()) {
    hata_yanit(res, 409, "Kasa kilitli; yedek için önce kasayı açın.");
    return;
  }
  const json g = govde_json(req);
  if (!g.is_object()) {
    hata_yanit(res, 400, "Gövde {\"pin\": …} olmalı.");
    return;
  }
  const std::string pin = kirp(dize(g, "pin"));
  // All three PIN cases end in 200. "" gives `eimza_gerekli` true and no reason, "12" gives both
  // flags false with a reason, and "1234" gives `eimza_bagli` true.
  const bool bagli = pin_bicimi(pin);
  json neden = nullptr;
  if (!pin.empty() && !bagli) neden = "Kart PIN'i doğrulanamadı (PIN karta ulaşmadı).";
  const std::string yol = masaustu_yolu();
  // Only the path and the bound flag are recorded; the PIN goes into neither the state nor the
  // log.
  yedek_durumunu_isle(d, "son_yedek", {{"yol", yol}, {"eimza_bagli", bagli}});
  satir_yaz("core-sim: tam yedek yazıldı: " + yol + (bagli ? " (e-imzaya bağlı)" : " (bağsız)"));
  json_yanit(res, 200,
             {{"ok", true},
              {"yol", yol},
              {"boyut", kDemoYedekBoyutu},
              {"belge", kDemoBelgeSayisi},
              {"eimza_bagli", bagli},
              {"eimza_gerekli", pin.empty()},
              {"eimza_neden", neden}});
}

// Restore: the body is the raw backup file; the secret travels in headers, a password as the Base64 of
// its UTF-8 bytes because header values are Latin-1.
void tam_geri_yukle(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const std::string tur = req.get_header_value("Content-Type");
  // Cuts off parameters after ";" before comparing; without one, find gives npos and the whole
  // value is kept. The comparison is case-sensitive.
  if (kirp(tur.substr(0, tur.find(';'))) != "application/octet-stream") {
    hata_yanit(res, 415, "Yedek dosyası application/octet-stream olarak gönderilmeli.");
    return;
  }
  const std::string yontem = req.get_header_value("X-MRV-Yontem");
  if (yontem == "pin") {
    if (!pin_bicimi(kirp(req.get_header_value("X-MRV-Pin")))) {
      hata_yanit(res, 400, {{"kod", "PIN_BICIMI"}, {"mesaj", "Kart PIN'i 4-8 haneli sayı olmalı."}});
      return;
    }
  } else if (yontem == "sifre") {
    // Unlike the PIN, this value is not trimmed here, so a blank inside it counts as malformed
    // Base64.
    const auto sifre = base64_coz(req.get_header_value("X-MRV-Sifre-B64"));
    if (!sifre || sifre->empty() || !utf8_gecerli(*sifre)) {
      hata_yanit(res, 400,
                 {{"kod", "SIFRE_BICIMI"},
                  {"mesaj", "Kasa şifresi X-MRV-Sifre-B64 başlığında UTF-8 baytlarının Base64'ü olarak gelmeli."}});
      return;
    }
  } else {
    hata_yanit(res, 400, "X-MRV-Yontem \"pin\" ya da \"sifre\" olmalı.");
    return;
  }
  // Checked after the secret, so a request with a bad PIN and an empty file gets PIN_BICIMI.
  if (req.body.empty()) {
    hata_yanit(res, 400, {{"kod", "BOS_DOSYA"}, {"mesaj", "Yedek dosyası boş."}});
    return;
  }
  const bool yeniden = req.get_param_value("yeniden") == "1";
  // Only the exact value "1" confirms the replacement; without it an installed vault stays as it
  // is.
  if (d.kurulu() && !yeniden) {
    hata_yanit(res, 409,
               {{"kod", "KASA_VAR"}, {"mesaj", "Bu bilgisayarda kurulu bir kasa var; yerine geçmesi için onay gerekli."}});
    return;
  }
  // The vault here (if any) is set aside, the backup takes its place locked: it opens with the card.
  d.saglik_yamala({{"configured", true}, {"unlocked", false}});
  yedek_durumunu_isle(d, "son_geri_yukleme",
                      {{"yontem", yontem}, {"boyut", req.body.size()}, {"yeniden", yeniden}});
  satir_yaz("core-sim: yedek geri yüklendi (" + yontem + ", " + std::to_string(req.body.size()) + " bayt)");
  json_yanit(res, 200,
             {{"ok", true},
              {"mesaj", "Yedek geri yüklendi; kasa kilitli."},
              {"belge", kDemoBelgeSayisi},
              {"surum", d.saglik().value("version", "")}});
}

// Deletion: the typed word and the card PIN as proof; any other proof is refused.
void kasa_sil(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const json g = govde_json(req);
  if (!g.is_object()) {
    hata_yanit(res, 400, "Gövde bir JSON nesnesi olmalı.");
    return;
  }
  // The key's presence is enough: even a null value, or one sent along with a valid PIN, ends in
  // 403.
  for (const char* baska : {"password", "sifre", "kurtarma_kodu", "eposta_kodu"}) {
    if (g.contains(baska)) {
      hata_yanit(res, 403, "Silme için yalnız e-imza kartı PIN'i kanıt olarak kabul edilir.");
      return;
    }
  }
  const std::string pin = kirp(dize(g, "pin"));
  if (pin.empty()) {
    hata_yanit(res, 403, "Silme için yalnız e-imza kartı PIN'i kanıt olarak kabul edilir.");
    return;
  }
  const std::string onay = kirp(dize(g, "onay_metni"));
  // Accepts the word with the dotted or the plain capital I; lower case is refused.
  if (onay != "SİL" && onay != "SIL") {
    hata_yanit(res, 400, "Onay metni \"SİL\" olmalı.");
    return;
  }
  const std::string karar = dize(g, "yedek_karari");
  if (karar != "alindi" && karar != "yedeksiz") {
    hata_yanit(res, 400, "yedek_karari \"alindi\" ya da \"yedeksiz\" olmalı.");
    return;
  }
  if (!d.kurulu()) {
    hata_yanit(res, 409, "Bu bilgisayarda silinecek kasa yok.");
    return;
  }
  // The format is checked last, so "12" sent when no vault is installed gets the 409 above and not
  // this 403.
  if (!pin_bicimi(pin)) {
    hata_yanit(res, 403, "Kart PIN'i doğrulanamadı (PIN karta ulaşmadı); kasa silinmedi.");
    return;
  }
  d.saglik_yamala({{"configured", false}, {"unlocked", false}});
  yedek_durumunu_isle(d, "son_silme", {{"yedek_karari", karar}});
  satir_yaz("core-sim: kasa silindi (" + karar + ")");
  json_yanit(res, 200, {{"ok", true}});
}

}  // namespace

// Returns true once a handler has answered, errors included. On false `res` is untouched, so the
// caller can still answer the request in another way.
bool yedek_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res) {
  if (req.method != "POST") return false;
  if (req.path == "/kasa/tam-yedek") {
    tam_yedek(durum, req, res);
  } else if (req.path == "/kasa/tam-geri-yukle") {
    tam_geri_yukle(durum, req, res);
  } else if (req.path == "/kasa/sil") {
    kasa_sil(durum, req, res);
  } else {
    return false;
  }
  return true;
}

}  // namespace core_sim
