// Everything the stand-in core remembers: the health document, the UYAP command queue, canned answers,
// the record of received requests and the hang switch. One mutex, held only for a read or a store.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core_sim {

using json = nlohmann::json;

// Dumps without ever throwing: request bodies and headers may carry invalid UTF-8.
std::string json_yaz(const json& deger);

// A scripted reply for one method and path.
struct HazirYanit {
  int durum = 200;
  std::string govde;  // body as sent
  std::string icerik_turu = "application/json";
  json saglik_yamasi;  // merged into the health document when served (may be null)
  int kez = 0;         // 0: every time; N: the next N times, before a permanent one
};

struct SaglikYaniti {
  int durum = 200;
  std::string govde;
  std::string icerik_turu;
};

struct Baslangic {
  int port = 0;
  int portal_port = 0;  // 0 when there is no portal
  std::string surum;
  std::optional<std::string> profil, veri, varlik;
};

class SimDurumu {
 public:
  explicit SimDurumu(const Baslangic& b);

  // Health document.
  json saglik() const;
  SaglikYaniti saglik_yaniti() const;
  // RFC 7386 merge of `yama` into the health document; null members delete keys. False if not an object.
  bool saglik_yamala(const json& yama);
  // Replaces the health answer by a fixed status and/or raw body; a null body goes back to the JSON document.
  void saglik_yanitini_ayarla(int durum, std::optional<std::string> ham, std::string icerik_turu);
  std::string pair_belirteci() const;
  std::string pencere_belirteci() const;
  bool kurulu() const;
  bool acik() const;
  std::string profil() const;
  std::string portal_adresi() const;  // empty when there is no portal

  // UYAP request and window.
  // Sets open_request and the token; `adres` nullopt removes `url` so the shell opens its default address.
  void uyap_ac(const std::optional<std::string>& adres, const std::string& belirtec);
  void uyap_istegini_kapat();  // open_request false, token kept
  void uyap_bitir();           // open_request false, token emptied: the shell closes its window
  void pencere_bildirimi(bool acik);

  // Command queue: each command is handed out once.
  void komut_ekle(json komut);
  json komut_al();

  json uyap_mod() const;
  json uyap_profil() const;
  void uyap_mod_ayarla(json yanit);
  void uyap_profil_ayarla(json yanit);

  void veri_say(const std::string& tur, std::size_t adet);
  void is_sonucu_say(const std::string& tur);

  // Canned answers.
  void hazir_yanit_ekle(const std::string& yontem, const std::string& yol, HazirYanit yanit);
  std::optional<HazirYanit> hazir_yanit_al(const std::string& yontem, const std::string& yol);
  void hazir_yanitlari_sil(const std::optional<std::pair<std::string, std::string>>& anahtar);

  // Request record.
  std::uint64_t kaydet(json giris);
  void kayit_durumu(std::uint64_t sira, int durum);
  json kayitlar(const std::string& yontem, const std::string& yol) const;
  void kayitlari_temizle();

  // Hang switch. `bekle` blocks while hanging; it gives up and returns false once `istemci_gitti` says
  // the client closed its connection, so a long hang never pins a server thread.
  void askida_ayarla(bool acik);
  bool askida() const;
  bool askida_bekle(const std::function<bool()>& istemci_gitti);

  // Checks and extra browser origins.
  struct Kontroller {
    bool pair = true;
    bool uyap = true;
  };
  Kontroller kontroller() const;
  void kontrolleri_ayarla(std::optional<bool> pair, std::optional<bool> uyap);
  std::vector<std::string> ek_kokenler() const;
  void ek_kokenleri_ayarla(std::vector<std::string> kokenler);

  // State of an endpoint family that lives in a file of its own (backup, local TLS): one JSON document
  // per name, null until set. Reported in the summary under `ek`.
  json ek_durum(const std::string& ad) const;
  void ek_durum_ayarla(const std::string& ad, json deger);

  // Everything above in one document, for GET /_sim/durum.
  json ozet() const;

 private:
  using Anahtar = std::pair<std::string, std::string>;
  struct YanitKuyrugu {
    std::deque<HazirYanit> sayili;
    std::optional<HazirYanit> kalici;
  };

  mutable std::mutex mu_;
  std::condition_variable askida_cv_;
  json saglik_;
  std::optional<SaglikYaniti> saglik_ozel_;
  std::string portal_adresi_;
  std::deque<json> komutlar_;
  json mod_, profil_;
  std::map<std::string, std::size_t> veri_sayilari_, is_sonuclari_;
  std::optional<bool> pencere_acik_;
  std::map<Anahtar, YanitKuyrugu> yanitlar_;
  std::deque<json> kayit_;
  std::uint64_t sonraki_sira_ = 1;
  bool askida_ = false;
  Kontroller kontroller_;
  std::vector<std::string> ek_kokenler_;
  std::map<std::string, json> ek_durumlar_;
};

// A fresh random token (hex), from the kernel's random source.
std::string rastgele_belirtec();

}  // namespace core_sim
