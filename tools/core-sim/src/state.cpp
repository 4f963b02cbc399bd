/*
 * Keeps the simulated core's mutable state behind one non-recursive mutex and hands out copies, so
 * no caller holds a reference into it. Each public method apart from the constructor takes the
 * lock itself, which is why none of them may call another. A request can pass through here several
 * times: it is recorded, may wait on the hang switch, has its token compared with the one in the
 * health document, may use up a scripted answer, and gets its status written into its record
 * entry. A scripted answer can also patch the health document, which later requests then see.
 */
#include "state.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace core_sim {
namespace {

// The record keeps the latest requests only, so a long demo does not grow without bound.
constexpr std::size_t kKayitSiniri = 5000;
// How often a hanging request looks whether its client is still there.
constexpr auto kAskidaBakisAraligi = std::chrono::milliseconds(50);
// Printed as two hex digits per byte, so a token is 32 characters long.
constexpr std::size_t kBelirtecBaytlari = 16;

// Gives an empty string when the key is missing or holds another type. A merge patch can delete or
// retype members of the health document, and get<std::string>() on a non-string would throw.
std::string dize(const json& o, const char* anahtar) {
  if (!o.is_object()) return {};
  const auto it = o.find(anahtar);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Only a JSON true counts; the number 1, the string "true" and a missing key all read as false.
bool dogru_mu(const json& o, const char* anahtar) {
  if (!o.is_object()) return false;
  const auto it = o.find(anahtar);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}

json secimli(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

}  // namespace

// The default error handler throws on invalid UTF-8; `replace` writes U+FFFD in its place.
std::string json_yaz(const json& deger) { return deger.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string rastgele_belirtec() {
  unsigned char baytlar[kBelirtecBaytlari];
  std::size_t alinan = 0;
  while (alinan < sizeof baytlar) {
    // The kernel may deliver fewer bytes than asked, or a signal may interrupt the call. Only
    // bytes received advance the position, so the next round asks for just the rest.
    const ssize_t n = getrandom(baytlar + alinan, sizeof baytlar - alinan, 0);
    if (n > 0) alinan += static_cast<std::size_t>(n);
  }
  std::string hex;
  // Two digits and the terminating NUL.
  char parca[3];
  for (unsigned char b : baytlar) {
    (void)std::snprintf(parca, sizeof parca, "%02x", b);
    hex += parca;
  }
  return hex;
}

// Without a portal the `uyap` object has no `url` key at all. `profil` falls back to its default
// when the option is absent or empty, while the `sim` block reports the options as given: an empty
// profile shows there as "", an absent one as null.
SimDurumu::SimDurumu(const Baslangic& b) {
  if (b.portal_port > 0) portal_adresi_ = "http://127.0.0.1:" + std::to_string(b.portal_port) + "/";
  json uyap = {{"open_request", false}, {"token", ""}};
  if (!portal_adresi_.empty()) uyap["url"] = portal_adresi_;
  saglik_ = {
      {"pair_token", rastgele_belirtec()},
      {"version", b.surum},
      {"configured", true},
      {"unlocked", false},
      {"web_mode", "yerel"},
      {"profil", b.profil && !b.profil->empty() ? *b.profil : std::string("varsayilan")},
      {"uyap", uyap},
      {"pencere_one", false},
      {"sim",
       {{"pid", static_cast<long>(::getpid())},
        {"port", b.port},
        {"portal_port", b.portal_port},
        {"MRV_PROFIL", secimli(b.profil)},
        {"MRV_AGENT_DATA", secimli(b.veri)},
        {"MRV_VARLIK_DIR", secimli(b.varlik)}}},
  };
  mod_ = {{"mod", "cekim"}};
  profil_ = {{"veri_secicileri", json::object()}};
}

json SimDurumu::saglik() const {
  std::lock_guard k(mu_);
  return saglik_;
}

// The override is applied over the live document. With a status-only override of 503 the caller
// gets 503 and the current JSON; with a raw body, that body and its type replace the JSON too.
SaglikYaniti SimDurumu::saglik_yaniti() const {
  std::lock_guard k(mu_);
  SaglikYaniti y{200, json_yaz(saglik_), "application/json"};
  if (saglik_ozel_) {
    y.durum = saglik_ozel_->durum;
    if (!saglik_ozel_->icerik_turu.empty()) {
      y.govde = saglik_ozel_->govde;
      y.icerik_turu = saglik_ozel_->icerik_turu;
    }
  }
  return y;
}

bool SimDurumu::saglik_yamala(const json& yama) {
  if (!yama.is_object()) return false;
  std::lock_guard k(mu_);
  saglik_.merge_patch(yama);
  return true;
}

// Each call replaces the earlier override as a whole. Status 200 without a raw body is the normal
// answer, so it removes the override.
void SimDurumu::saglik_yanitini_ayarla(int durum, std::optional<std::string> ham, std::string icerik_turu) {
  std::lock_guard k(mu_);
  if (durum == 200 && !ham) {
    saglik_ozel_.reset();
    return;
  }
  // An empty content type marks "status only, the JSON document stays the body".
  const bool govdeli = ham.has_value();
  saglik_ozel_ = SaglikYaniti{durum, std::move(ham).value_or(""), govdeli ? std::move(icerik_turu) : std::string{}};
}

std::string SimDurumu::pair_belirteci() const {
  std::lock_guard k(mu_);
  return dize(saglik_, "pair_token");
}

std::string SimDurumu::pencere_belirteci() const {
  std::lock_guard k(mu_);
  // operator[] on a const object must not be used with a missing key, hence the check first. A
  // `uyap` that is no object yields an empty token, which the token comparison in routes.cpp
  // refuses.
  return saglik_.contains("uyap") ? dize(saglik_["uyap"], "token") : std::string{};
}

bool SimDurumu::kurulu() const {
  std::lock_guard k(mu_);
  return dogru_mu(saglik_, "configured");
}

bool SimDurumu::acik() const {
  std::lock_guard k(mu_);
  return dogru_mu(saglik_, "unlocked");
}

std::string SimDurumu::profil() const {
  std::lock_guard k(mu_);
  return dize(saglik_, "profil");
}

std::string SimDurumu::portal_adresi() const {
  std::lock_guard k(mu_);
  return portal_adresi_;
}

void SimDurumu::uyap_ac(const std::optional<std::string>& adres, const std::string& belirtec) {
  std::lock_guard k(mu_);
  // A health patch may have deleted or retyped `uyap`. The non-const operator[] creates a missing
  // key as null, so this test covers both cases.
  if (!saglik_["uyap"].is_object()) saglik_["uyap"] = json::object();
  json& uyap = saglik_["uyap"];
  uyap["open_request"] = true;
  uyap["token"] = belirtec;
  if (adres) {
    uyap["url"] = *adres;
  } else {
    uyap.erase("url");
  }
}

void SimDurumu::uyap_istegini_kapat() {
  std::lock_guard k(mu_);
  if (saglik_.contains("uyap") && saglik_["uyap"].is_object()) saglik_["uyap"]["open_request"] = false;
}

void SimDurumu::uyap_bitir() {
  std::lock_guard k(mu_);
  if (!saglik_["uyap"].is_object()) saglik_["uyap"] = json::object();
  saglik_["uyap"]["open_request"] = false;
  saglik_["uyap"]["token"] = "";
}

void SimDurumu::pencere_bildirimi(bool acik) {
  std::lock_guard k(mu_);
  pencere_acik_ = acik;
}

void SimDurumu::komut_ekle(json komut) {
  std::lock_guard k(mu_);
  komutlar_.push_back(std::move(komut));
}

// An empty queue answers {} rather than null.
json SimDurumu::komut_al() {
  std::lock_guard k(mu_);
  if (komutlar_.empty()) return json::object();
  json komut = std::move(komutlar_.front());
  komutlar_.pop_front();
  return komut;
}

json SimDurumu::uyap_mod() const {
  std::lock_guard k(mu_);
  return mod_;
}

json SimDurumu::uyap_profil() const {
  std::lock_guard k(mu_);
  return profil_;
}

void SimDurumu::uyap_mod_ayarla(json yanit) {
  std::lock_guard k(mu_);
  mod_ = std::move(yanit);
}

void SimDurumu::uyap_profil_ayarla(json yanit) {
  std::lock_guard k(mu_);
  profil_ = std::move(yanit);
}

void SimDurumu::veri_say(const std::string& tur, std::size_t adet) {
  std::lock_guard k(mu_);
  veri_sayilari_[tur] += adet;
}

void SimDurumu::is_sonucu_say(const std::string& tur) {
  std::lock_guard k(mu_);
  ++is_sonuclari_[tur];
}

// Counted answers line up in the order they were added; a permanent one (`kez` of 0 or less)
// replaces the previous permanent one for the same method and path.
void SimDurumu::hazir_yanit_ekle(const std::string& yontem, const std::string& yol, HazirYanit yanit) {
  std::lock_guard k(mu_);
  auto& kuyruk = yanitlar_[{yontem, yol}];
  if (yanit.kez > 0) {
    kuyruk.sayili.push_back(std::move(yanit));
  } else {
    kuyruk.kalici = std::move(yanit);
  }
}

// Counted answers are used up before the permanent one. With `kez` 2 and no permanent answer, the
// first call leaves 1, the second removes the answer together with its map entry, and the third
// returns nullopt.
std::optional<HazirYanit> SimDurumu::hazir_yanit_al(const std::string& yontem, const std::string& yol) {
  std::lock_guard k(mu_);
  const auto it = yanitlar_.find({yontem, yol});
  if (it == yanitlar_.end()) return std::nullopt;
  auto& kuyruk = it->second;
  std::optional<HazirYanit> yanit;
  if (!kuyruk.sayili.empty()) {
    // Copied before the count drops, since pop_front would destroy the original.
    yanit = kuyruk.sayili.front();
    if (--kuyruk.sayili.front().kez == 0) kuyruk.sayili.pop_front();
  } else {
    yanit = kuyruk.kalici;
  }
  // Erasing ends the life of `kuyruk`, so nothing below may touch it.
  if (kuyruk.sayili.empty() && !kuyruk.kalici) yanitlar_.erase(it);
  // Done under the same lock that used up the answer, so no other thread sees one without the
  // other.
  if (yanit && !yanit->saglik_yamasi.is_null()) saglik_.merge_patch(yanit->saglik_yamasi);
  return yanit;
}

void SimDurumu::hazir_yanitlari_sil(const std::optional<std::pair<std::string, std::string>>& anahtar) {
  std::lock_guard k(mu_);
  if (anahtar) {
    yanitlar_.erase(*anahtar);
  } else {
    yanitlar_.clear();
  }
}

// Numbers start at 1, which leaves 0 free for routes.cpp to mean "not recorded".
std::uint64_t SimDurumu::kaydet(json giris) {
  std::lock_guard k(mu_);
  const std::uint64_t sira = sonraki_sira_++;
  giris["sira"] = sira;
  kayit_.push_back(std::move(giris));
  if (kayit_.size() > kKayitSiniri) kayit_.pop_front();
  return sira;
}

// An entry that was cleared or pushed out by the size limit in the meantime is silently skipped.
void SimDurumu::kayit_durumu(std::uint64_t sira, int durum) {
  std::lock_guard k(mu_);
  // Newest entries sit at the back, and the request just answered is almost always among them.
  for (auto it = kayit_.rbegin(); it != kayit_.rend(); ++it) {
    if ((*it)["sira"] == sira) {
      (*it)["durum"] = durum;
      return;
    }
  }
}

json SimDurumu::kayitlar(const std::string& yontem, const std::string& yol) const {
  std::lock_guard k(mu_);
  json liste = json::array();
  for (const auto& g : kayit_) {
    // An empty filter matches everything. Entries must carry `yontem` and `yol`, because this is
    // operator[] on a const object.
    if (!yontem.empty() && g["yontem"] != yontem) continue;
    if (!yol.empty() && g["yol"] != yol) continue;
    liste.push_back(g);
  }
  return liste;
}

// The numbering goes on, so a late status for a cleared entry cannot land on a newer one.
void SimDurumu::kayitlari_temizle() {
  std::lock_guard k(mu_);
  kayit_.clear();
}

void SimDurumu::askida_ayarla(bool acik) {
  {
    std::lock_guard k(mu_);
    askida_ = acik;
  }
  askida_cv_.notify_all();
}

bool SimDurumu::askida() const {
  std::lock_guard k(mu_);
  return askida_;
}

// Returns true at once if the switch is already off. The wait ends on a notify, after the
// interval, or spuriously; the loop reads `askida_` again each time, so all three are handled
// alike.
bool SimDurumu::askida_bekle(const std::function<bool()>& istemci_gitti) {
  std::unique_lock k(mu_);
  while (askida_) {
    askida_cv_.wait_for(k, kAskidaBakisAraligi);
    if (!askida_) break;
    // The callback runs unlocked: routes.cpp scans the process's descriptors in it, and other
    // requests would stall on the mutex meanwhile.
    k.unlock();
    const bool gitti = istemci_gitti();
    k.lock();
    if (gitti) return false;
  }
  return true;
}

SimDurumu::Kontroller SimDurumu::kontroller() const {
  std::lock_guard k(mu_);
  return kontroller_;
}

// nullopt leaves that check as it is.
void SimDurumu::kontrolleri_ayarla(std::optional<bool> pair, std::optional<bool> uyap) {
  std::lock_guard k(mu_);
  if (pair) kontroller_.pair = *pair;
  if (uyap) kontroller_.uyap = *uyap;
}

std::vector<std::string> SimDurumu::ek_kokenler() const {
  std::lock_guard k(mu_);
  return ek_kokenler_;
}

void SimDurumu::ek_kokenleri_ayarla(std::vector<std::string> kokenler) {
  std::lock_guard k(mu_);
  ek_kokenler_ = std::move(kokenler);
}

// Reading here and storing with `ek_durum_ayarla` are two separate lockings. A caller that changes
// a document based on its old value needs a lock of its own around both, as update_feed.cpp does.
json SimDurumu::ek_durum(const std::string& ad) const {
  std::lock_guard k(mu_);
  const auto it = ek_durumlar_.find(ad);
  return it == ek_durumlar_.end() ? json(nullptr) : it->second;
}

void SimDurumu::ek_durum_ayarla(const std::string& ad, json deger) {
  std::lock_guard k(mu_);
  ek_durumlar_[ad] = std::move(deger);
}

// Built under a single lock, so all parts belong to the same moment. It reads the members directly
// because the public getters would lock the mutex again and deadlock.
json SimDurumu::ozet() const {
  std::lock_guard k(mu_);
  json yanitlar = json::array();
  auto yanit_json = [](const Anahtar& a, const HazirYanit& y) {
    return json{
        {"yontem", a.first}, {"yol", a.second}, {"durum", y.durum}, {"govde", y.govde}, {"kez", y.kez}};
  };
  for (const auto& [anahtar, kuyruk] : yanitlar_) {
    for (const auto& y : kuyruk.sayili) yanitlar.push_back(yanit_json(anahtar, y));
    if (kuyruk.kalici) yanitlar.push_back(yanit_json(anahtar, *kuyruk.kalici));
  }
  json ozel = nullptr;
  if (saglik_ozel_) {
    // A null `govde` here means that only the status is overridden.
    ozel = {{"durum", saglik_ozel_->durum},
            {"govde", saglik_ozel_->icerik_turu.empty() ? json(nullptr) : json(saglik_ozel_->govde)}};
  }
  return {
      {"saglik", saglik_},
      {"saglik_yanit", ozel},
      {"uyap_komutlar", json(std::vector<json>(komutlar_.begin(), komutlar_.end()))},
      {"uyap_mod", mod_},
      {"uyap_profil", profil_},
      {"veri", veri_sayilari_},
      {"is_sonuclari", is_sonuclari_},
      {"pencere_acik", pencere_acik_ ? json(*pencere_acik_) : json(nullptr)},
      {"yanitlar", yanitlar},
      {"askida", askida_},
      {"kontrol", {{"pair", kontroller_.pair}, {"uyap", kontroller_.uyap}}},
      {"cors_kokenler", ek_kokenler_},
      {"kayit_sayisi", kayit_.size()},
      {"ek", ek_durumlar_},
  };
}

}  // namespace core_sim
