/*
 * Answers the core's ordinary requests from the simulated state. yerlesik_yanit offers a request
 * to the backup, local HTTPS, vault and update modules in turn, then looks up method and path in a
 * table of handlers. Handlers that open, lock or set up the vault change health flags through
 * saglik_yamala, others count what was sent or return fixed demo data. No handler keeps state of
 * its own: what must last between requests is in SimDurumu.
 */
#include "endpoints.h"

#include <functional>
#include <map>
#include <utility>

#include "backup.h"
#include "gozlem.h"
#include "local_https.h"
#include "update_feed.h"
#include "process.h"
#include "routes.h"
#include "vaults.h"

namespace core_sim {
namespace {

using Isleyici = std::function<void(SimDurumu&, const httplib::Request&, httplib::Response&)>;

// The demo card and its holder: an invented lawyer, consistent across every vault answer.
constexpr const char* kDemoSahip = "CN=DENİZ ÖRNEKOĞLU, C=TR";
// The same name as in kDemoSahip without the certificate's other parts; change the two together.
constexpr const char* kDemoSahipAdi = "DENİZ ÖRNEKOĞLU";
constexpr const char* kDemoSertifikaId = "demo-sertifika-1";
constexpr const char* kDemoSeriNo = "5A17C0DE";
constexpr const char* kDemoGecerlilikSonu = "2030-06-30T23:59:59Z";

// Shared body of the plain success answers.
const json kTamam = {{"ok", true}};

// Does not throw: malformed JSON gives a discarded value, which is not an object and so fails the
// checks in dize and in the handlers.
json govde_json(const httplib::Request& req) { return json::parse(req.body, nullptr, false); }

// Folds no object, missing key and wrong type into an empty text, so a handler needs one empty()
// test to refuse them all.
std::string dize(const json& o, const char* anahtar) {
  if (!o.is_object()) return {};
  const auto it = o.find(anahtar);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Status, body and content type come as one value from the state, which is where a scenario's
// saglik_yanit puts its settings.
void saglik(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  const SaglikYaniti y = d.saglik_yaniti();
  res.status = y.durum;
  res.set_content(y.govde, y.icerik_turu);
}

// Closes the open request through uyap_istegini_kapat; the scenario key uyap_kapat calls
// uyap_bitir instead, whose log line mentions the token as well.
void uyap_kapat(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  d.uyap_istegini_kapat();
  satir_yaz("core-sim: UYAP penceresi kapatıldı (open_request kapandı)");
  json_yanit(res, 200, kTamam);
}

void uyap_pencere(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const json g = govde_json(req);
  // The order matters: g is const, and operator[] on a const object must not be used with a
  // missing key, so contains comes first.
  if (!g.is_object() || !g.contains("open") || !g["open"].is_boolean()) {
    hata_yanit(res, 400, "Gövde {\"open\": true|false} olmalı.");
    return;
  }
  d.pencere_bildirimi(g["open"].get<bool>());
  satir_yaz(std::string("core-sim: UYAP penceresi ") + (g["open"].get<bool>() ? "açık" : "kapalı"));
  json_yanit(res, 200, kTamam);
}

// Puts the pencere_one flag back to false; repeating the call gives the same answer.
void one_getir_temizle(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  d.saglik_yamala({{"pencere_one", false}});
  json_yanit(res, 200, kTamam);
}

// Counts the rows per kind and does not look inside them. Three items give read, saved and kabul
// 3; an empty list is valid and gives 0.
void uyap_veri(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const json g = govde_json(req);
  const std::string tur = dize(g, "kind");
  // A non-empty tur already proves that g is an object, so what remains to check is items.
  if (tur.empty() || !g.contains("items") || !g["items"].is_array()) {
    hata_yanit(res, 400, "Gövde kind ve items (liste) taşımalı.");
    return;
  }
  const std::size_t adet = g["items"].size();
  d.veri_say(tur, adet);
  satir_yaz("core-sim: /uyap/veri " + tur + " " + std::to_string(adet) + " satır");
  json_yanit(res, 200, {{"ok", true}, {"read", adet}, {"saved", adet}, {"kabul", adet}});
}

// Just tur is read and counted; other keys in the body are ignored.
void uyap_is_sonuc(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  const json g = govde_json(req);
  const std::string tur = dize(g, "tur");
  if (tur.empty()) {
    hata_yanit(res, 400, "Gövde tur taşımalı.");
    return;
  }
  d.is_sonucu_say(tur);
  json_yanit(res, 200, kTamam);
}

// One source for the card, used by eimza_durum and kart_kasasi, so that both describe the same
// certificate.
json kart() {
  return {{"sertifika_id", kDemoSertifikaId},
          {"sahip", kDemoSahip},
          {"cert_serial", kDemoSeriNo},
          {"gecerlilik_sonu", kDemoGecerlilikSonu}};
}

// A card-bound vault whose own card sits in the reader and Adalet E-imza answers: the lock screen
// opens its PIN field.
void eimza_durum(SimDurumu&, const httplib::Request&, httplib::Response& res) {
  // Fixed values that do not follow the vault state: the card still reads as bound and inserted
  // after a lock. sahip and sertifika_id must match the entry from kart().
  json_yanit(res, 200,
             {{"bagli", true},
              {"bagli_sahip", kDemoSahip},
              {"bagli_gecerlilik_sonu", kDemoGecerlilikSonu},
              {"servis", true},
              {"adalet_acik", true},
              {"adalet_sureci", false},
              {"dogrudan_kart", false},
              {"dogrudan_altyapi", false},
              {"dogrudan_neden", "WINDOWS_DEGIL"},
              {"kart_isi_hazir", true},
              {"kart_muhru_v2", false},
              {"kart", true},
              {"sahip", kDemoSahip},
              {"sertifika_id", kDemoSertifikaId},
              {"kartlar", json::array({kart()})},
              {"kart_sayisi", 1},
              {"coklu_kart_engeli", false},
              {"bagli_kart_takili", true},
              {"kart_ozet_var", true},
              {"adalet_sure_reddi", false}});
}

void adalet_durum(SimDurumu&, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200, {{"adalet_acik", true}});
}

void siki_durum(SimDurumu&, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200,
             {{"bagli", true},
              {"siki", true},
              {"varsayilan_siki", true},
              {"olcum_var", true},
              {"escrow_var", true},
              {"escrow_bulut_var", true},
              {"escrow_kurtarma_aktif", true}});
}

// Lists a single profile, the current one, built from the state at each call. veri_var follows
// kurulu, so a vault that is not set up also reports no data.
void kasa_profiller(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200,
             {{"profiller", json::array({{{"profil", d.profil()},
                                          {"aktif", true},
                                          {"acik", d.acik()},
                                          {"kurulu", d.kurulu()},
                                          {"veri_var", d.kurulu()},
                                          {"kart_sahibi", kDemoSahipAdi}}})}});
}

void kart_kasasi(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200,
             {{"profil", d.profil()},
              {"aktif_mi", true},
              {"kartlar", json::array({kart()})},
              {"platform", "darwin"},
              {"adalet_acik", true}});
}

// Checks that a password is present, not which one: any non-empty text opens the vault.
void sifreyle_ac(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  if (dize(govde_json(req), "password").empty()) {
    hata_yanit(res, 400, "Kasa şifresi gerekli.");
    return;
  }
  d.saglik_yamala({{"unlocked", true}});
  satir_yaz("core-sim: kasa açıldı (şifre)");
  json_yanit(res, 200, kTamam);
}

// Clears just unlocked; configured stays, so the vault can be opened again.
void kilitle(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  d.saglik_yamala({{"unlocked", false}});
  satir_yaz("core-sim: kasa kilitlendi");
  json_yanit(res, 200, kTamam);
}

void kasa_kur(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  if (dize(govde_json(req), "pin").empty()) {
    hata_yanit(res, 400, "Kart PIN'i gerekli.");
    return;
  }
  // Both flags go in one patch: a newly set up vault is open at once, without a separate unlock.
  d.saglik_yamala({{"configured", true}, {"unlocked", true}});
  satir_yaz("core-sim: kasa kuruldu");
  json_yanit(res, 200, kTamam);
}

void kartla_ac(SimDurumu& d, const httplib::Request& req, httplib::Response& res) {
  // Tested before the PIN, so a vault that is not set up answers 409 even when the PIN is missing
  // too.
  if (!d.kurulu()) {
    hata_yanit(res, 409, "Kasa kurulmadı.");
    return;
  }
  if (dize(govde_json(req), "pin").empty()) {
    hata_yanit(res, 400, "Kart PIN'i gerekli.");
    return;
  }
  d.saglik_yamala({{"unlocked", true}});
  satir_yaz("core-sim: kasa açıldı (kart)");
  json_yanit(res, 200, kTamam);
}

// Serves what scenarios queued with komut_ekle; the request itself is not looked at.
void komut(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200, d.komut_al());
}
void mod(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200, d.uyap_mod());
}
void profil(SimDurumu& d, const httplib::Request&, httplib::Response& res) {
  json_yanit(res, 200, d.uyap_profil());
}
// For endpoints that are acknowledged without reading the body.
void tamam(SimDurumu&, const httplib::Request&, httplib::Response& res) { json_yanit(res, 200, kTamam); }

// Built on the first call and then reused. Keys are matched exactly, so a known path with another
// method counts as not found.
const std::map<std::pair<std::string, std::string>, Isleyici>& tablo() {
  static const std::map<std::pair<std::string, std::string>, Isleyici> t = {
      {{"GET", "/health"}, saglik},
      {{"POST", "/uyap/kapat"}, uyap_kapat},
      {{"POST", "/uyap/pencere"}, uyap_pencere},
      {{"POST", "/pencere/one-getir/temizle"}, one_getir_temizle},
      {{"GET", "/uyap/komut"}, komut},
      {{"GET", "/uyap/mod"}, mod},
      {{"GET", "/uyap/profil"}, profil},
      {{"POST", "/uyap/veri"}, uyap_veri},
      {{"POST", "/uyap/is-sonuc"}, uyap_is_sonuc},
      {{"POST", "/uyap/evrak-bilinen"}, tamam},
      {{"POST", "/uyap/evrak-indir"}, tamam},
      {{"POST", "/uyap/gozlem/kayit"}, gozlem_kaydi},
      {{"GET", "/eimza5975/durum"}, eimza_durum},
      {{"GET", "/eimza5975/adalet-durum"}, adalet_durum},
      {{"GET", "/eimza5975/siki-durum"}, siki_durum},
      {{"GET", "/kasa/profiller"}, kasa_profiller},
      {{"GET", "/kasa/kart-kasasi"}, kart_kasasi},
      {{"POST", "/unlock"}, sifreyle_ac},
      {{"POST", "/lock"}, kilitle},
      {{"POST", "/eimza5975/kasa-kur"}, kasa_kur},
      {{"POST", "/eimza5975/unlock"}, kartla_ac},
  };
  return t;
}

}  // namespace

// The first module that returns true has answered, so a path claimed there does not reach the
// table. False means that nobody here knows the request and the caller has to answer it.
bool yerlesik_yanit(SimDurumu& durum, const httplib::Request& req, httplib::Response& res) {
  if (yedek_yaniti(durum, req, res) || yerel_https_yaniti(durum, req, res)) return true;
  if (kasa_modeli_yaniti(durum, req, res)) return true;
  if (guncelleme_yaniti(durum, req, res)) return true;
  // HEAD is answered like GET (the server drops the body).
  const std::string yontem = req.method == "HEAD" ? "GET" : req.method;
  // Just this lookup uses the mapped method: HEAD /health finds the GET /health row, while the
  // modules above and the handler get req as it was sent.
  const auto it = tablo().find({yontem, req.path});
  if (it == tablo().end()) return false;
  it->second(durum, req, res);
  return true;
}

}  // namespace core_sim
