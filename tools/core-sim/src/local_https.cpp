/*
 * Keeps the simulated certificate as one JSON object in the extra state, where anything but an
 * object means TLS is off. A scenario value goes through yerel_https_dogrula first and then
 * yerel_https_uygula, which merges it into that object. Requests enter at yerel_https_yaniti,
 * which reads the object and hands it to the status or the approval answer. The later code reads
 * the members without checking their types again, so it depends on that validation.
 */
#include "local_https.h"

#include <array>
#include <string_view>

#include "cors.h"
#include "process.h"
#include "routes.h"

namespace core_sim {
namespace {

constexpr const char* kDurumAdi = "yerel_https";
constexpr int kYeniSertifikaGunu = 825;
constexpr const char* kVarsayilanIptalNedeni = "macOS onay penceresi kapatıldı; sertifikaya güven verilmedi.";

// What the next approval does: the certificate becomes trusted, stays untrusted, cannot be measured
// afterwards, or the lawyer cancels the system dialog (409 with a reason).
constexpr std::array<std::string_view, 4> kOnaySonuclari = {"guvenli", "guvensiz", "olculemez", "iptal"};

json varsayilan() {
  return {{"platform_destekli", true},
          {"guvenli", false},
          {"kalan_gun", kYeniSertifikaGunu},
          {"yenilenmeli", false},
          {"onay", "guvenli"},
          {"iptal_nedeni", kVarsayilanIptalNedeni}};
}

// With the pair check switched on, an empty expected token refuses every request; otherwise a
// request without the header would compare equal to it.
bool pair_gecerli(const SimDurumu& d, const httplib::Request& req) {
  if (!d.kontroller().pair) return true;
  const std::string beklenen = d.pair_belirteci();
  return !beklenen.empty() && req.get_header_value("X-MRV-Pair") == beklenen;
}

void durum_yanitla(SimDurumu& d, const httplib::Request& req, httplib::Response& res, const json& s) {
  // The status needs the pair token too: it tells a web page whether this machine runs the core.
  if (!pair_gecerli(d, req)) {
    hata_yanit(res, 403, "Eşleşme belirteci geçersiz.");
    return;
  }
  // `onay` and `iptal_nedeni` only steer the simulation, so they stay out of the answer.
  json_yanit(res, 200,
             {{"platform_destekli", s["platform_destekli"]},
              {"guvenli", s["guvenli"]},
              {"kalan_gun", s["kalan_gun"]},
              {"yenilenmeli", s["yenilenmeli"]}});
}

// `s` is a copy: a refusal or a cancelled approval returns before it is stored and leaves the
// state as it was.
void onay_yanitla(SimDurumu& d, const httplib::Request& req, httplib::Response& res, json s) {
  // Only the shell's own window may ask for the approval: the web panel must never trigger a system dialog.
  if (req.get_header_value("Origin") != kUygulamaKokeni) {
    hata_yanit(res, 403, "Safari onayı yalnız uygulama penceresinden istenebilir.");
    return;
  }
  const json g = json::parse(req.body, nullptr, false);
  // A missing key becomes null, and the comparison is with the JSON value true, so the text "true"
  // or the number 1 is refused as well.
  if (!g.is_object() || g.value("kullanici_istegi", json(nullptr)) != json(true)) {
    hata_yanit(res, 400, "Onay yalnız kullanıcının isteğiyle başlar (kullanici_istegi: true).");
    return;
  }
  if (s["platform_destekli"] != json(true)) {
    hata_yanit(res, 409, "Bu platformda Safari onayı gerekmiyor.");
    return;
  }
  const std::string sonuc = s["onay"].get<std::string>();
  if (sonuc == "iptal") {
    satir_yaz("core-sim: Safari onayı iptal edildi");
    hata_yanit(res, 409, s["iptal_nedeni"]);
    return;
  }
  if (sonuc == "guvenli") {
    s["guvenli"] = true;
    s["yenilenmeli"] = false;
    s["kalan_gun"] = kYeniSertifikaGunu;
  } else if (sonuc == "olculemez") {
    // Null stands for trust that could not be measured; the days left and the renewal flag keep
    // their values.
    s["guvenli"] = nullptr;
  } else {
    s["guvenli"] = false;
  }
  // Storing the copy is what lets the next status request show the outcome.
  d.ek_durum_ayarla(kDurumAdi, s);
  satir_yaz("core-sim: Safari onayı: " + sonuc);
  json_yanit(res, 200, {{"ok", true}, {"guvenli", s["guvenli"]}});
}

}  // namespace

// Stops at the first problem and returns its text. Members may be left out, so an empty object
// passes.
std::string yerel_https_dogrula(const json& deger) {
  if (deger.is_boolean()) return {};
  if (!deger.is_object()) return "yerel_https true, false ya da bir nesne olmalı";
  for (const auto& [k, v] : deger.items()) {
    if (k == "platform_destekli" || k == "yenilenmeli") {
      if (!v.is_boolean()) return "yerel_https." + k + " true ya da false olmalı";
    } else if (k == "guvenli") {
      if (!v.is_boolean() && !v.is_null()) return "yerel_https.guvenli true, false ya da null olmalı";
    } else if (k == "kalan_gun") {
      if (!v.is_number_integer() && !v.is_null()) return "yerel_https.kalan_gun bir tamsayı ya da null olmalı";
    } else if (k == "onay") {
      bool bilinen = false;
      // The type test must come first, because get<std::string>() throws on a value that is not
      // text.
      for (const auto s : kOnaySonuclari) bilinen = bilinen || (v.is_string() && v.get<std::string>() == s);
      if (!bilinen) return "yerel_https.onay guvenli, guvensiz, olculemez ya da iptal olmalı";
    } else if (k == "iptal_nedeni") {
      if (!v.is_string()) return "yerel_https.iptal_nedeni bir metin olmalı";
    } else {
      return "yerel_https içinde bilinmeyen anahtar: " + k;
    }
  }
  return {};
}

void yerel_https_uygula(SimDurumu& d, const json& deger) {
  if (deger.is_boolean() && !deger.get<bool>()) {
    d.ek_durum_ayarla(kDurumAdi, nullptr);
    d.saglik_yamala({{"yerel_https", nullptr}});
    satir_yaz("core-sim: yerel HTTPS kapalı");
    return;
  }
  // Merging starts from the current object, so {"onay": "iptal"} sent after a successful approval
  // changes only the next outcome and leaves `guvenli` true. A plain true changes no member, and
  // the defaults serve only when TLS was off.
  json s = d.ek_durum(kDurumAdi);
  if (!s.is_object()) s = varsayilan();
  if (deger.is_object()) {
    for (const auto& [k, v] : deger.items()) s[k] = v;
  }
  d.ek_durum_ayarla(kDurumAdi, s);
  d.saglik_yamala({{"yerel_https", true}});
  satir_yaz("core-sim: yerel HTTPS açık, güven: " + s["guvenli"].dump() + ", onay: " + s["onay"].get<std::string>());
}

bool yerel_https_yaniti(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const std::string yontem = req.method == "HEAD" ? "GET" : req.method;
  const bool durum = yontem == "GET" && req.path == "/yerel-https/durum";
  const bool onay = yontem == "POST" && req.path == "/yerel-https/guven";
  if (!durum && !onay) return false;
  const json s = d.ek_durum(kDurumAdi);
  if (!s.is_object()) return false;  // a core without TLS does not know these paths
  if (durum) {
    durum_yanitla(d, req, res, s);
  } else {
    onay_yanitla(d, req, res, s);
  }
  return true;
}

}  // namespace core_sim
