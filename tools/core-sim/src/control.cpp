/*
 * Turns a JSON scenario into changes to the simulated core's state. Okuyucu first reads the object
 * into a Senaryo without touching SimDurumu, then uygula carries it out in a fixed order that ends
 * with the exit. A scenario file and the wrapping control endpoints both go through
 * senaryo_uygula, so they share keys, limits and error texts. denetim_isle answers the status, log
 * and clearing calls itself, hands kasalar to the vault module, and for the rest finds the path in
 * a table and puts the body under one scenario key.
 */
#include "control.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "local_https.h"
#include "update_feed.h"
#include "options.h"
#include "process.h"
#include "routes.h"
#include "vaults.h"

namespace core_sim {
namespace {

constexpr const char* kHamIcerikTuru = "text/html; charset=utf-8";

// Whitespace-only lines, for the shell's filter of empty log lines.
const char* const kBosSatirlar[] = {"", "   ", "\t"};

// Both members may stay unset: uygula then falls back to the portal address and to a random token.
struct UyapAc {
  std::optional<std::string> adres, belirtec;
};

// Starts at status 200 with no raw body; ham stays unset when govde is null or left out, which
// differs from an empty text.
struct SaglikYanitAyari {
  int durum = 200;
  std::optional<std::string> ham;
  std::string icerik_turu = kHamIcerikTuru;
};

// A canned answer with the method and path it is registered under; hazir_yanit stores the method
// in upper case.
struct HazirYanitAyari {
  std::string yontem, yol;
  HazirYanit yanit;
};

// A parsed scenario: every member is optional, only the given ones act.
struct Senaryo {
  // Kept as raw JSON because the keys inside are not checked here, just that it is an object.
  std::optional<json> saglik;
  std::optional<SaglikYanitAyari> saglik_yanit;
  std::vector<HazirYanitAyari> yanitlar;
  std::optional<UyapAc> uyap_ac;
  // False means "leave the window alone", the same as not giving the key.
  bool uyap_kapat = false;
  std::vector<json> uyap_komutlar;
  std::optional<json> uyap_mod, uyap_profil;
  std::optional<bool> askida, term_yoksay, kontrol_pair, kontrol_uyap;
  // Optional around the list, so that a given empty list still reaches ek_kokenleri_ayarla while
  // an absent key does not.
  std::optional<std::vector<std::string>> cors_kokenler;
  std::vector<std::string> stderr_satirlari;
  bool bos_satirlar = false;
  std::optional<CikisIstegi> cik;
  bool cik_zamanli = false;  // `sonra_ms` was given
  std::optional<json> yerel_https;
  std::optional<json> guncelleme;
};

// Reads and checks a scenario. Its methods return false, or an empty optional, on bad input and
// leave the reason in hata; a half-filled Senaryo is then dropped by senaryo_uygula, so they need
// not undo anything.
struct Okuyucu {
  std::string hata;

  // Keeps the first message, so a later one cannot hide the original cause. Returns false so that
  // a caller can report and fail in one statement.
  bool yanlis(const std::string& metin) {
    if (hata.empty()) hata = metin;
    return false;
  }

  // Both bounds are inclusive. The value is compared as long long before the cast to int, so
  // 4294967496 is refused as a status instead of being cut down to 200. A number written as 200.0
  // is a float to the JSON library and is refused too.
  std::optional<int> tamsayi(const json& d, const std::string& ad, int en_az, int en_cok) {
    if (!d.is_number_integer() || d.get<long long>() < en_az || d.get<long long>() > en_cok) {
      yanlis(ad + " " + std::to_string(en_az) + "–" + std::to_string(en_cok) + " arası bir tamsayı olmalı");
      return std::nullopt;
    }
    return static_cast<int>(d.get<long long>());
  }

  // Strict: 0, 1 and "true" are errors, not booleans.
  std::optional<bool> mantiksal(const json& d, const std::string& ad) {
    if (!d.is_boolean()) {
      yanlis(ad + " true ya da false olmalı");
      return std::nullopt;
    }
    return d.get<bool>();
  }

  // Replaces the health answer as a whole: a key left out takes the default from SaglikYanitAyari,
  // not the value set by an earlier scenario.
  bool saglik_yanit(const json& d, Senaryo& s) {
    if (!d.is_object()) return yanlis("saglik_yanit bir nesne olmalı");
    SaglikYanitAyari a;
    for (const auto& [k, v] : d.items()) {
      if (k == "durum") {
        const auto n = tamsayi(v, "saglik_yanit.durum", 100, 599);
        if (!n) return false;
        a.durum = *n;
      } else if (k == "govde") {
        if (v.is_string()) {
          a.ham = v.get<std::string>();
        } else if (!v.is_null()) {
          return yanlis("saglik_yanit.govde bir metin ya da null olmalı");
        }
      } else if (k == "icerik_turu") {
        if (!v.is_string()) return yanlis("saglik_yanit.icerik_turu bir metin olmalı");
        a.icerik_turu = v.get<std::string>();
      } else {
        return yanlis("saglik_yanit içinde bilinmeyen anahtar: " + k);
      }
    }
    s.saglik_yanit = a;
    return true;
  }

  // Reads one element of yanitlar. yol is required, yontem defaults to GET; {"yol": "/lock",
  // "yontem": "post", "durum": 500} gives a POST /lock entry with status 500 and body {}.
  bool hazir_yanit(const json& d, Senaryo& s) {
    if (!d.is_object()) return yanlis("yanitlar ögesi bir nesne olmalı");
    HazirYanitAyari a;
    a.yontem = "GET";
    // Records that a body was given, even an empty one: "ham": "" must stay an empty body and not
    // turn into {} below.
    bool govde_var = false;
    for (const auto& [k, v] : d.items()) {
      if (k == "yontem" || k == "yol" || k == "ham" || k == "icerik_turu") {
        if (!v.is_string()) return yanlis("yanit." + k + " bir metin olmalı");
        const std::string m = v.get<std::string>();
        if (k == "yontem") a.yontem = m;
        if (k == "yol") a.yol = m;
        if (k == "ham") {
          a.yanit.govde = m;
          // The HTML default applies just when the object has no icerik_turu of its own. Asking d,
          // not the value read so far, makes the result independent of the order in which the keys
          // are visited.
          if (!d.contains("icerik_turu")) a.yanit.icerik_turu = kHamIcerikTuru;
          govde_var = true;
        }
        if (k == "icerik_turu") a.yanit.icerik_turu = m;
      } else if (k == "govde") {
        a.yanit.govde = json_yaz(v);
        govde_var = true;
      } else if (k == "durum") {
        const auto n = tamsayi(v, "yanit.durum", 100, 599);
        if (!n) return false;
        a.yanit.durum = *n;
      } else if (k == "kez") {
        const auto n = tamsayi(v, "yanit.kez", 0, 1000000);
        if (!n) return false;
        a.yanit.kez = *n;
      } else if (k == "saglik") {
        if (!v.is_object()) return yanlis("yanit.saglik bir nesne olmalı");
        a.yanit.saglik_yamasi = v;
      } else {
        return yanlis("yanit içinde bilinmeyen anahtar: " + k);
      }
    }
    // Also catches a missing yol, which is still the empty string here.
    if (!a.yol.starts_with("/")) return yanlis("yanit.yol / ile başlamalı");
    // Keeps the control paths out of the canned answers.
    if (a.yol.starts_with(kDenetimOnEki)) return yanlis("denetim yollarına hazır yanıt verilemez");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // yanit/temizle applies the same conversion, so both name an entry alike.
    for (char& c : a.yontem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!govde_var) a.yanit.govde = "{}";
    s.yanitlar.push_back(std::move(a));
    return true;
  }

  // true and {} both ask for a window with the default address and token. false leaves s.uyap_ac
  // unset, so it opens nothing and closes nothing; closing is the job of uyap_kapat.
  bool uyap_ac(const json& d, Senaryo& s) {
    UyapAc a;
    if (d.is_boolean()) {
      if (!d.get<bool>()) return true;
    } else if (d.is_object()) {
      for (const auto& [k, v] : d.items()) {
        if ((k != "url" && k != "token") || !v.is_string()) {
          return yanlis("uyap_ac yalnız url ve token metinlerini alır");
        }
        (k == "url" ? a.adres : a.belirtec) = v.get<std::string>();
      }
    } else {
      return yanlis("uyap_ac true ya da {url, token} olmalı");
    }
    s.uyap_ac = a;
    return true;
  }

  // Fills an exit request. With neither kod nor sinyal it keeps the defaults of CikisIstegi, which
  // is how an empty body to the cik endpoint is accepted.
  bool cik(const json& d, Senaryo& s) {
    if (!d.is_object()) return yanlis("cik bir nesne olmalı: {kod} ya da {sinyal}, isteğe bağlı sonra_ms");
    CikisIstegi c;
    for (const auto& [k, v] : d.items()) {
      if (k == "kod") {
        const auto n = tamsayi(v, "cik.kod", 0, 255);
        if (!n) return false;
        c.kod = *n;
      } else if (k == "sinyal") {
        // A number goes through the same lookup as a name, as text: 9 becomes "9". A value of
        // another type yields 0, the mark for "not recognised".
        c.sinyal = v.is_string()
                       ? sinyal_coz(v.get<std::string>())
                       : (v.is_number_integer() ? sinyal_coz(std::to_string(v.get<long long>())) : 0);
        if (c.sinyal == 0) return yanlis("cik.sinyal tanınmadı (ör. \"KILL\", \"TERM\", 9)");
      } else if (k == "sonra_ms") {
        // The upper limit is one day, 86400000 ms, which fits an int.
        const auto n = tamsayi(v, "cik.sonra_ms", 0, 24 * 3600 * 1000);
        if (!n) return false;
        c.sonra_ms = *n;
        // Set even for sonra_ms 0, because uygula treats a given 0 differently from a missing
        // delay.
        s.cik_zamanli = true;
      } else {
        return yanlis("cik içinde bilinmeyen anahtar: " + k);
      }
    }
    s.cik = c;
    return true;
  }

  // Accepts one text as a list of one. Texts are appended to hedef, and those before a bad element
  // stay in it, which does no harm since the scenario is then rejected.
  bool metinler(const json& d, const std::string& ad, std::vector<std::string>& hedef) {
    if (d.is_string()) {
      hedef.push_back(d.get<std::string>());
      return true;
    }
    if (!d.is_array()) return yanlis(ad + " bir metin listesi olmalı");
    for (const auto& o : d) {
      if (!o.is_string()) return yanlis(ad + " bir metin listesi olmalı");
      hedef.push_back(o.get<std::string>());
    }
    return true;
  }

  // Walks the top-level keys and stops at the first error. An unknown key is an error, so a
  // misspelt one cannot pass silently.
  bool oku(const json& g, Senaryo& s) {
    if (!g.is_object()) return yanlis("senaryo bir JSON nesnesi olmalı");
    for (const auto& [k, v] : g.items()) {
      bool tamam = true;
      if (k == "saglik") {
        if (!v.is_object()) return yanlis("saglik bir nesne olmalı");
        s.saglik = v;
      } else if (k == "saglik_yanit") {
        tamam = saglik_yanit(v, s);
      } else if (k == "yanitlar") {
        if (!v.is_array()) return yanlis("yanitlar bir liste olmalı");
        // The short circuit skips the remaining elements once one has failed.
        for (const auto& o : v) tamam = tamam && hazir_yanit(o, s);
      } else if (k == "uyap_ac") {
        tamam = uyap_ac(v, s);
      } else if (k == "uyap_kapat") {
        const auto b = mantiksal(v, k);
        tamam = b.has_value();
        s.uyap_kapat = b.value_or(false);
      } else if (k == "uyap_komutlar") {
        if (!v.is_array()) return yanlis("uyap_komutlar bir liste olmalı");
        for (const auto& o : v) {
          if (!o.is_object()) return yanlis("her UYAP komutu bir nesne olmalı");
          s.uyap_komutlar.push_back(o);
        }
      } else if (k == "uyap_mod") {
        if (v.is_string()) {
          // Shorthand: the text "x" is stored as {"mod": "x"}, so uyap_mod_ayarla gets an object
          // either way.
          s.uyap_mod = json{{"mod", v}};
        } else if (v.is_object()) {
          s.uyap_mod = v;
        } else {
          return yanlis("uyap_mod bir metin ya da nesne olmalı");
        }
      } else if (k == "uyap_profil") {
        if (!v.is_object()) return yanlis("uyap_profil bir nesne olmalı");
        s.uyap_profil = v;
      } else if (k == "askida") {
        s.askida = mantiksal(v, k);
        tamam = s.askida.has_value();
      } else if (k == "term_yoksay") {
        s.term_yoksay = mantiksal(v, k);
        tamam = s.term_yoksay.has_value();
      } else if (k == "kontrol") {
        if (!v.is_object()) return yanlis("kontrol bir nesne olmalı: {pair, uyap}");
        for (const auto& [ka, kv] : v.items()) {
          if (ka == "pair") {
            s.kontrol_pair = mantiksal(kv, "kontrol.pair");
            // Joined with the previous result: a valid second flag must not clear the failure of
            // the first.
            tamam = tamam && s.kontrol_pair.has_value();
          } else if (ka == "uyap") {
            s.kontrol_uyap = mantiksal(kv, "kontrol.uyap");
            tamam = tamam && s.kontrol_uyap.has_value();
          } else {
            return yanlis("kontrol içinde bilinmeyen anahtar: " + ka);
          }
        }
      } else if (k == "cors_kokenler") {
        std::vector<std::string> liste;
        tamam = metinler(v, k, liste);
        s.cors_kokenler = std::move(liste);
      } else if (k == "stderr") {
        tamam = metinler(v, k, s.stderr_satirlari);
      } else if (k == "bos_satirlar") {
        const auto b = mantiksal(v, k);
        tamam = b.has_value();
        s.bos_satirlar = b.value_or(false);
      } else if (k == "cik") {
        tamam = cik(v, s);
      } else if (k == "yerel_https") {
        // The module that applies the setting also checks it; its text is empty when the value is
        // valid. guncelleme follows the same pattern.
        const std::string h = yerel_https_dogrula(v);
        if (!h.empty()) return yanlis(h);
        s.yerel_https = v;
      } else if (k == "guncelleme") {
        const std::string h = guncelleme_dogrula(v);
        if (!h.empty()) return yanlis(h);
        s.guncelleme = v;
      } else {
        return yanlis("bilinmeyen senaryo anahtarı: " + k);
      }
      if (!tamam) return false;
    }
    return true;
  }
};

// Expects a Senaryo that oku accepted and reports no errors. Takes it by non-const reference
// because canned answers and commands are moved out, so it can be applied once.
void uygula(SimDurumu& d, Senaryo& s, CikisAni cikis_ani) {
  if (s.saglik) d.saglik_yamala(*s.saglik);
  if (s.saglik_yanit)
    d.saglik_yanitini_ayarla(s.saglik_yanit->durum, s.saglik_yanit->ham, s.saglik_yanit->icerik_turu);
  for (auto& y : s.yanitlar) d.hazir_yanit_ekle(y.yontem, y.yol, std::move(y.yanit));
  // One flag is enough; the other is handed over as an empty optional.
  if (s.kontrol_pair || s.kontrol_uyap) d.kontrolleri_ayarla(s.kontrol_pair, s.kontrol_uyap);
  if (s.cors_kokenler) d.ek_kokenleri_ayarla(*s.cors_kokenler);
  if (s.uyap_mod) d.uyap_mod_ayarla(*s.uyap_mod);
  if (s.uyap_profil) d.uyap_profil_ayarla(*s.uyap_profil);
  if (s.yerel_https) yerel_https_uygula(d, *s.yerel_https);
  if (s.guncelleme) guncelleme_uygula(d, *s.guncelleme);
  for (auto& k : s.uyap_komutlar) d.komut_ekle(std::move(k));
  // Runs before uyap_ac, so a scenario with both keys ends the old request and then opens a new
  // one. In the other order the new request would be removed at once.
  if (s.uyap_kapat) {
    d.uyap_bitir();
    satir_yaz("core-sim: UYAP isteği ve belirteci kaldırıldı");
  }
  if (s.uyap_ac) {
    // Without a given address the demo portal opens; without a portal the shell's default address does.
    std::optional<std::string> adres = s.uyap_ac->adres;
    if (!adres && !d.portal_adresi().empty()) adres = d.portal_adresi();
    // Without a given token a random one is drawn for the request.
    d.uyap_ac(adres, s.uyap_ac->belirtec.value_or(rastgele_belirtec()));
    satir_yaz("core-sim: UYAP penceresi istendi: " + adres.value_or("(kabuğun varsayılan adresi)"));
  }
  if (s.term_yoksay) {
    term_yoksay(*s.term_yoksay);
    satir_yaz(std::string("core-sim: SIGTERM ") + (*s.term_yoksay ? "yok sayılıyor" : "varsayılan"));
  }
  if (s.askida) {
    d.askida_ayarla(*s.askida);
    satir_yaz(std::string("core-sim: ") +
              (*s.askida ? "askıda: çekirdek istekleri yanıtsız kalacak" : "askı kalktı"));
  }
  if (s.bos_satirlar) {
    for (const char* satir : kBosSatirlar) satir_yaz(satir);
  }
  for (const auto& satir : s.stderr_satirlari) satir_yaz(satir);
  // Comes last, so that the rest of the scenario is in place and logged before the process may
  // end.
  if (s.cik) {
    // From a control call {"kod": 3} waits until the answer is out, while {"kod": 3, "sonra_ms":
    // 0} goes to the timer. From a file there is no answer to wait for, so the timer is used in
    // both cases.
    if (cikis_ani == CikisAni::yanittan_sonra && !s.cik_zamanli) {
      yanittan_sonra_cik(*s.cik);
    } else {
      cikisi_zamanla(*s.cik);
    }
  }
}

// The body of a control call as JSON; an empty body reads as `bos`.
std::optional<json> govde(const httplib::Request& req, const json& bos) {
  // Checked before parsing, because an empty text is not valid JSON.
  if (req.body.find_first_not_of(" \t\r\n") == std::string::npos) return bos;
  // The last argument turns exceptions off: malformed input comes back as a discarded value,
  // reported here as nullopt.
  json g = json::parse(req.body, nullptr, false);
  if (g.is_discarded()) return std::nullopt;
  return g;
}

// Lets an endpoint take a single object or a list: {"yol": "/x"} becomes [{"yol": "/x"}].
json liste_yap(const json& g) { return g.is_array() ? g : json::array({g}); }

// Unwraps {"acik": false} to false; a bare true or false passes through as it is.
json acik_bayragi(const json& g) {
  if (g.is_object() && g.contains("acik")) return g["acik"];
  return g;  // anything else is reported as invalid by the scenario reader
}

}  // namespace

std::string senaryo_uygula(SimDurumu& durum, const json& senaryo, CikisAni cikis_ani) {
  Senaryo s;
  Okuyucu o;
  // An error returns before uygula, so a rejected scenario leaves durum as it was.
  if (!o.oku(senaryo, s)) return o.hata;
  uygula(durum, s, cikis_ani);
  return {};
}

std::string senaryo_dosyasi_uygula(SimDurumu& durum, const std::string& yol) {
  std::ifstream dosya(yol, std::ios::binary);
  if (!dosya) return "senaryo dosyası açılamadı: " + yol;
  std::stringstream ss;
  ss << dosya.rdbuf();
  const json g = json::parse(ss.str(), nullptr, false);
  if (g.is_discarded()) return "senaryo dosyası geçerli JSON değil: " + yol;
  const std::string hata = senaryo_uygula(durum, g, CikisAni::hemen);
  // Puts the file path in front of an error; an empty text must stay empty, since it means
  // success.
  return hata.empty() ? hata : yol + ": " + hata;
}

// Expects a path that starts with kDenetimOnEki, whose length is cut off unchecked. Paths with
// rules of their own come first, the table of wrapped scenario keys last, and what matches neither
// gets a 404.
void denetim_isle(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const std::string yol = req.path.substr(kDenetimOnEki.size());
  if (req.method == "GET" && yol == "durum") {
    json ozet = d.ozet();
    ozet["term_yoksay"] = term_yoksayiliyor();
    json_yanit(res, 200, ozet);
    return;
  }
  // Placed before the POST check, so the vault module receives every method and decides itself.
  if (yol == "kasalar") {
    kasa_modeli_denetim(d, req, res);
    return;
  }
  if (req.method == "GET" && yol == "kayit") {
    // A query parameter that is not given arrives as an empty text.
    json_yanit(res, 200,
               {{"istekler", d.kayitlar(req.get_param_value("yontem"), req.get_param_value("yol"))}});
    return;
  }
  if (req.method != "POST") {
    hata_yanit(res, 404, "Bilinmeyen denetim yolu: " + req.path);
    return;
  }
  if (yol == "kayit/temizle") {
    d.kayitlari_temizle();
    json_yanit(res, 200, {{"ok", true}});
    return;
  }
  if (yol == "yanit/temizle") {
    const auto g = govde(req, json::object());
    if (!g || !g->is_object()) {
      hata_yanit(res, 400, "Gövde boş ya da {yontem, yol} olmalı.");
      return;
    }
    // With yol just the entry for that method and path is named, GET if yontem is missing; without
    // yol nullopt is passed, even if yontem is given.
    if (g->contains("yol")) {
      const json& yontem_j = g->contains("yontem") ? (*g)["yontem"] : json("GET");
      if (!yontem_j.is_string() || !(*g)["yol"].is_string()) {
        hata_yanit(res, 400, "yontem ve yol metin olmalı.");
        return;
      }
      std::string yontem = yontem_j.get<std::string>();
      for (char& c : yontem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      d.hazir_yanitlari_sil(std::make_pair(yontem, (*g)["yol"].get<std::string>()));
    } else {
      d.hazir_yanitlari_sil(std::nullopt);
    }
    json_yanit(res, 200, {{"ok", true}});
    return;
  }

  // The remaining endpoints wrap their body into one scenario key.
  struct Sarmalayici {
    // The path after the prefix, compared for an exact match.
    const char* yol;
    // Scenario key the body is stored under; null means that the body already is a whole scenario.
    const char* anahtar;
    json bos;  // meaning of an empty body; null: a body is required
    // Optional reshaping of the body before it is stored; null takes it unchanged.
    json (*donustur)(const json&);
  };
  // Example: POST askida with {"acik": false} becomes the scenario {"askida": false}, and with an
  // empty body {"askida": true}. A new row needs a key that Okuyucu::oku knows, otherwise each
  // call ends in a 400.
  static const Sarmalayici kSarmalayicilar[] = {
      {"senaryo", nullptr, nullptr, nullptr},
      {"saglik", "saglik", nullptr, nullptr},
      {"saglik/yanit", "saglik_yanit", json::object(), nullptr},
      {"yanit", "yanitlar", nullptr, liste_yap},
      {"uyap/ac", "uyap_ac", true, nullptr},
      {"uyap/kapat", "uyap_kapat", true, nullptr},
      {"uyap/komut", "uyap_komutlar", nullptr, liste_yap},
      {"uyap/mod", "uyap_mod", nullptr, nullptr},
      {"uyap/profil", "uyap_profil", nullptr, nullptr},
      {"askida", "askida", true, acik_bayragi},
      {"term-yoksay", "term_yoksay", true, acik_bayragi},
      {"cik", "cik", json::object(), nullptr},
      {"yerel-https", "yerel_https", true, nullptr},
      {"guncelleme", "guncelleme", false, nullptr},
      {"stderr", "stderr", nullptr,
       [](const json& g) { return g.is_object() && g.contains("satir") ? g["satir"] : g; }},
  };
  for (const auto& s : kSarmalayicilar) {
    if (yol != s.yol) continue;
    const auto g = govde(req, s.bos);
    // Covers malformed JSON, a literal null, and an empty body where the row requires one, since
    // bos is null there.
    if (!g || g->is_null()) {
      hata_yanit(res, 400, "Gövde geçerli JSON olmalı.");
      return;
    }
    json senaryo;
    if (s.anahtar == nullptr) {
      senaryo = *g;
    } else {
      senaryo = json::object();
      senaryo[s.anahtar] = s.donustur ? s.donustur(*g) : *g;
    }
    const std::string hata = senaryo_uygula(d, senaryo, CikisAni::yanittan_sonra);
    if (!hata.empty()) {
      hata_yanit(res, 400, hata);
      return;
    }
    // The health data is read after the scenario was applied, so the caller sees the new state
    // without a second request.
    json_yanit(res, 200, {{"ok", true}, {"saglik", d.saglik()}});
    return;
  }
  hata_yanit(res, 404, "Bilinmeyen denetim yolu: " + req.path);
}

}  // namespace core_sim
