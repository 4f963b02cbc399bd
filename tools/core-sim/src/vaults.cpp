/*
 * Answers vault and card requests from one in-memory model that a mutex guards. The control call
 * edits a copy of the model, checks it and stores it; after that, each request is routed by method
 * and path to a JSON builder or to a state change such as unlocking or binding. The builders that
 * show the card derive it from the same helper, so the card list, the matched vault and the
 * signing status agree. The active vault's state is then copied to the shared health answer. Until
 * a control call has set a model, requests are declined.
 */
#include "vaults.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <vector>

#include "process.h"
#include "routes.h"

namespace core_sim {
namespace {

// One end date for each card, so the card list and the bound-card status report the same value.
constexpr const char* kGecerlilikSonu = "2030-06-30T23:59:59Z";

// The defaults describe a vault that is set up, locked and bound to a card, so code that adds a
// brand-new vault has to clear kurulu and bagli itself.
struct Kasa {
  std::string profil, kart_sahibi, seri;
  bool kurulu = true, acik = false, bagli = true, okunamadi = false, erisilemez = false;
  // Three states: unset leaves the key out of the profile list, while true and false are sent as
  // they are.
  std::optional<bool> veri_var;
};

// tur decides which of the other fields count; values left from an earlier card may stay in them
// and are ignored.
struct Kart {
  std::string tur = "yok";  // "yok", "okunamadi", "kasa" (a listed vault's holder), "yabanci"
  std::string profil;       // for "kasa"
  std::string sahip, seri;  // for "yabanci"
};

struct Model {
  std::vector<Kasa> kasalar;
  // Names an entry of kasalar once a model is stored: the control call checks it against the list,
  // and switching to an unknown name adds that vault first.
  std::string aktif;
  Kart kart;
  // While true, binding is refused until the request carries onay; a successful binding clears it.
  bool bagla_onay = false;
};

// Guards g_model. The two public functions hold it for the whole answer, so the helpers must not
// lock it again: std::mutex is not recursive.
std::mutex g_kilit;
std::optional<Model> g_model;

// Reduces a serial to upper-case hex digits without leading zeros, so that different spellings
// compare equal: "00:1a:2b" becomes "001A2B" and then "1A2B". A serial of zeros alone, or without
// a hex digit, gives an empty string.
std::string seri_norm(const std::string& s) {
  std::string t;
  for (char c : s) {
    // The casts to unsigned char are needed because isxdigit and toupper are undefined for
    // negative values, which non-ASCII bytes have where char is signed.
    if (std::isxdigit(static_cast<unsigned char>(c))) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const auto ilk = t.find_first_not_of('0');
  return ilk == std::string::npos ? std::string{} : t.substr(ilk);
}

// The pointer leads into m.kasalar, so adding to or replacing that vector can invalidate it. Null
// means the name is not listed.
Kasa* bul(Model& m, const std::string& profil) {
  for (auto& k : m.kasalar) {
    if (k.profil == profil) return &k;
  }
  return nullptr;
}

// The inserted card as the core lists it, or null when there is none to list.
json kart_json(const Model& m) {
  std::string sahip, seri;
  // The holder's card is looked up at each call instead of being stored, so a new serial or holder
  // name of that vault shows on the card too.
  if (m.kart.tur == "kasa") {
    for (const auto& k : m.kasalar) {
      if (k.profil == m.kart.profil) { sahip = k.kart_sahibi; seri = k.seri; }
    }
  } else if (m.kart.tur == "yabanci") {
    sahip = m.kart.sahip;
    seri = m.kart.seri;
  } else {
    // Reached for both "yok" and "okunamadi"; a caller that must tell them apart has to look at
    // tur.
    return nullptr;
  }
  return {{"sertifika_id", "sim-" + seri}, {"sahip", "CN=" + sahip + ", C=TR"}, {"cert_serial", seri}, {"gecerlilik_sonu", kGecerlilikSonu}};
}

// The vault whose bound card sits in the reader, if any.
const Kasa* kartin_kasasi(const Model& m) {
  const json k = kart_json(m);
  if (k.is_null()) return nullptr;
  const std::string s = seri_norm(k["cert_serial"].get<std::string>());
  for (const auto& v : m.kasalar) {
    // Only set-up vaults can match. The empty test keeps a card without a usable serial from
    // pairing with a vault that has none either.
    if (v.kurulu && !s.empty() && seri_norm(v.seri) == s) return &v;
  }
  return nullptr;
}

// Unlocked needs kurulu as well as acik, so a vault that is not set up is reported as locked even
// if the model has acik true.
void saglik_esitle(SimDurumu& d, const Model& m) {
  const Kasa* a = nullptr;
  for (const auto& k : m.kasalar) {
    if (k.profil == m.aktif) a = &k;
  }
  d.saglik_yamala({{"profil", m.aktif}, {"configured", a != nullptr && a->kurulu}, {"unlocked", a != nullptr && a->kurulu && a->acik}});
}

json profiller(const Model& m) {
  json liste = json::array();
  for (const auto& k : m.kasalar) {
    json e = {{"profil", k.profil}, {"aktif", k.profil == m.aktif}, {"acik", k.acik}, {"kurulu", k.kurulu},
              {"okunamadi", k.okunamadi}, {"erisilemez", k.erisilemez}, {"kart_sahibi", k.kart_sahibi}};
    if (k.veri_var) e["veri_var"] = *k.veri_var;
    liste.push_back(e);
  }
  return {{"profiller", liste}};
}

json kart_kasasi(const Model& m) {
  json r = {{"platform", "darwin"}, {"adalet_acik", true}, {"kartlar", json::array()}, {"profil", ""}};
  const json k = kart_json(m);
  // Must come before the null test: an unreadable card also has null JSON and would be reported as
  // "kart-yok".
  if (m.kart.tur == "okunamadi") {
    r["sebep"] = "kart-okunamadi";
    r["okuyucu"] = "ACS ACR39U";
    return r;
  }
  if (k.is_null()) {
    r["sebep"] = "kart-yok";
    return r;
  }
  r["kartlar"].push_back(k);
  // aktif_mi is sent only when a vault matches. With A active and B's card inserted, the answer
  // has profil "B" and aktif_mi false.
  if (const Kasa* v = kartin_kasasi(m)) {
    r["profil"] = v->profil;
    r["aktif_mi"] = v->profil == m.aktif;
  } else {
    r["sebep"] = "eslesme-yok";
  }
  return r;
}

// The lock-screen and bind-offer status of the active vault: Adalet E-imza answers and lists the card.
json eimza_durum(const Model& m) {
  const Kasa* a = nullptr;
  for (const auto& k : m.kasalar) {
    if (k.profil == m.aktif) a = &k;
  }
  const json k = kart_json(m);
  // True when the inserted card is the one the active vault is bound to; a matching serial does
  // not count for an unbound vault.
  const bool kendi = a != nullptr && !k.is_null() && a->bagli && seri_norm(a->seri) == seri_norm(k["cert_serial"].get<std::string>());
  json r = {{"bagli", a != nullptr && a->bagli},
            {"servis", true},
            {"adalet_acik", true},
            {"adalet_sureci", false},
            {"dogrudan_kart", false},
            {"dogrudan_altyapi", false},
            {"dogrudan_neden", "WINDOWS_DEGIL"},
            {"kart_isi_hazir", true},
            {"kart", !k.is_null()},
            {"kartlar", k.is_null() ? json::array() : json::array({k})},
            {"kart_sayisi", k.is_null() ? 0 : 1},
            {"coklu_kart_engeli", false},
            {"kart_ozet_var", a != nullptr && a->bagli},
            {"bagli_kart_takili", kendi}};
  if (a != nullptr && a->bagli) {
    r["bagli_sahip"] = "CN=" + a->kart_sahibi + ", C=TR";
    r["bagli_gecerlilik_sonu"] = kGecerlilikSonu;
  }
  if (!k.is_null()) {
    r["sahip"] = k["sahip"];
    // Any card but the bound one gets a fixed id here, while kartlar still lists its own. The
    // json() wrapper gives both branches of the conditional one type.
    r["sertifika_id"] = kendi ? k["sertifika_id"] : json("sim-baska");
  }
  return r;
}

json siki_durum(const Model& m) {
  const Kasa* a = nullptr;
  for (const auto& k : m.kasalar) {
    if (k.profil == m.aktif) a = &k;
  }
  if (a == nullptr || !a->bagli) return {{"bagli", false}};
  return {{"bagli", true}, {"siki", true}, {"varsayilan_siki", true}, {"olcum_var", true},
          {"escrow_var", true}, {"escrow_bulut_var", true}, {"escrow_kurtarma_aktif", true}};
}

// Gives an empty string for a missing key, a value that is no string, or a body that is no object,
// including one that failed to parse. Callers can treat all of these as an empty field.
std::string dize(const json& o, const char* anahtar) {
  if (!o.is_object()) return {};
  const auto it = o.find(anahtar);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

void hata(httplib::Response& res, int durum, const std::string& kod, const std::string& mesaj) {
  hata_yanit(res, durum, {{"kod", kod}, {"mesaj", mesaj}});
}

// Answers one path of the model; the model's lock is held.
bool yanitla(SimDurumu& d, Model& m, const std::string& yontem, const httplib::Request& req, httplib::Response& res) {
  const std::string& yol = req.path;
  // With exceptions off, a bad or empty body yields a discarded value instead of throwing, so a
  // GET without a body passes here too.
  const json govde = json::parse(req.body, nullptr, false);
  Kasa* aktif = bul(m, m.aktif);
  if (yontem == "GET" && yol == "/kasa/profiller") {
    json_yanit(res, 200, profiller(m));
  } else if (yontem == "GET" && yol == "/kasa/kart-kasasi") {
    json_yanit(res, 200, kart_kasasi(m));
  } else if (yontem == "GET" && yol == "/eimza5975/durum") {
    json_yanit(res, 200, eimza_durum(m));
  } else if (yontem == "GET" && yol == "/eimza5975/siki-durum") {
    json_yanit(res, 200, siki_durum(m));
  } else if (yontem == "POST" && yol == "/kasa/aktif") {
    const std::string p = dize(govde, "profil");
    // Path separators are refused: "a/b" gets 400. Returning here skips the health update, as the
    // model is unchanged.
    if (p.empty() || p.find_first_of("/\\") != std::string::npos) {
      hata_yanit(res, 400, "Geçersiz kasa adı.");
      return true;
    }
    // An unknown name is no error: it becomes a new vault without setup, card or data, which
    // kasa-kur can then set up.
    if (bul(m, p) == nullptr) {
      Kasa yeni;
      yeni.profil = p;
      yeni.kurulu = false;
      yeni.bagli = false;
      yeni.veri_var = false;
      // This may move the vector's elements and leave aktif dangling, so the rest of the branch
      // uses only p and m.
      m.kasalar.push_back(yeni);
    }
    // Switching does not lock the vault being left; its acik stays as it was.
    m.aktif = p;
    satir_yaz("core-sim: etkin kasa " + p);
    json_yanit(res, 200, {{"ok", true}, {"profil", p}});
  } else if (yontem == "POST" && yol == "/lock") {
    if (aktif != nullptr) aktif->acik = false;
    satir_yaz("core-sim: kasa kilitlendi (" + m.aktif + ")");
    json_yanit(res, 200, {{"ok", true}});
  } else if (yontem == "POST" && yol == "/unlock") {
    // The order decides the answer: a vault not set up gives 409, a card-bound one gives 403 even
    // if a password was sent, and only then is the password looked at. Any non-empty password
    // opens the vault.
    if (aktif == nullptr || !aktif->kurulu) {
      hata_yanit(res, 409, "Kasa kurulmadı.");
    } else if (aktif->bagli) {
      hata(res, 403, "EIMZA_GEREKLI", "Bu kasa e-imzaya bağlı; kartınızla açın.");
    } else if (dize(govde, "password").empty()) {
      hata_yanit(res, 400, "Kasa şifresi gerekli.");
    } else {
      aktif->acik = true;
      json_yanit(res, 200, {{"ok", true}});
    }
  } else if (yontem == "POST" && yol == "/eimza5975/unlock") {
    const json k = kart_json(m);
    // Any non-empty PIN is accepted; the card's serial decides. The PIN test precedes the card
    // test, so a request lacking both gets 400.
    if (aktif == nullptr || !aktif->kurulu) {
      hata_yanit(res, 409, "Kasa kurulmadı.");
    } else if (dize(govde, "pin").empty()) {
      hata_yanit(res, 400, "Kart PIN'i gerekli.");
    } else if (k.is_null()) {
      hata(res, 409, "KART_YOK", "E-imza kartı bulunamadı; kartınızı takıp tekrar deneyin. PIN gönderilmedi.");
    } else if (seri_norm(aktif->seri) != seri_norm(k["cert_serial"].get<std::string>())) {
      hata(res, 409, "BAGLI_KART_YOK", "Takılı kart bu kasaya bağlı değil; kendi kartınızı takın. PIN gönderilmedi.");
    } else {
      aktif->acik = true;
      json_yanit(res, 200, {{"ok", true}});
    }
  } else if (yontem == "POST" && yol == "/eimza5975/kasa-kur") {
    const json k = kart_json(m);
    if (aktif == nullptr) return false;
    if (dize(govde, "pin").empty()) {
      hata_yanit(res, 400, "Kart PIN'i gerekli.");
    } else if (k.is_null()) {
      hata(res, 409, "KART_YOK", "E-imza kartı bulunamadı; kartınızı takıp tekrar deneyin. PIN gönderilmedi.");
    } else {
      aktif->kurulu = aktif->acik = aktif->bagli = true;
      aktif->veri_var = true;
      aktif->seri = k["cert_serial"].get<std::string>();
      std::string sahip = k["sahip"].get<std::string>();
      // For "CN=Ada, C=TR" the comma is at 6, so three characters from position 3 give "Ada".
      sahip = sahip.substr(3, sahip.find(',') - 3);
      aktif->kart_sahibi = sahip;
      json_yanit(res, 200, {{"ok", true}});
    }
  } else if (yontem == "POST" && yol == "/eimza5975/kasa-bagla") {
    const json k = kart_json(m);
    const bool onay = govde.is_object() && govde.value("onay", false) == true;
    // Unlike kasa-kur, binding needs a vault that is already open.
    if (aktif == nullptr || !aktif->acik) {
      hata_yanit(res, 409, "Kasa kilitli.");
    } else if (dize(govde, "pin").empty()) {
      hata_yanit(res, 400, "Kart PIN'i gerekli.");
    } else if (k.is_null()) {
      hata(res, 409, "KART_YOK", "E-imza kartı bulunamadı; kartınızı takıp tekrar deneyin. PIN gönderilmedi.");
    } else if (m.bagla_onay && !onay) {
      hata(res, 409, "BASKA_KART", "Bu kasa daha önce BAŞKA bir e-imza kartına bağlanmış; onay gerekir.");
    } else {
      aktif->bagli = true;
      aktif->seri = k["cert_serial"].get<std::string>();
      std::string sahip = k["sahip"].get<std::string>();
      aktif->kart_sahibi = sahip.substr(3, sahip.find(',') - 3);
      m.bagla_onay = false;
      satir_yaz("core-sim: kasa karta bağlandı (" + m.aktif + ")");
      json_yanit(res, 200, {{"ok", true}});
    }
  } else {
    return false;
  }
  // Shared by the branches that fall through to here, refusals and reads included, so a new branch
  // need not update the health answer itself.
  saglik_esitle(d, m);
  return true;
}

// Returns an error text, or "" on success; k is written only once the value is accepted. The fixed
// words are tested before vault names, so a vault called "yok" cannot be chosen by name.
std::string kart_oku(const json& v, const Model& m, Kart& k) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s == "yok" || s == "okunamadi") {
      k.tur = s;
      return {};
    }
    for (const auto& x : m.kasalar) {
      if (x.profil == s) {
        k.tur = "kasa";
        k.profil = s;
        return {};
      }
    }
    return "kart: listede olmayan kasa " + s;
  }
  if (v.is_object() && v.contains("sahip") && v["sahip"].is_string() && v.contains("seri") && v["seri"].is_string()) {
    k.tur = "yabanci";
    k.sahip = v["sahip"].get<std::string>();
    k.seri = v["seri"].get<std::string>();
    return {};
  }
  return "kart \"yok\", \"okunamadi\", bir kasanın adı ya da {sahip, seri} olmalı";
}

json model_json(const Model& m) {
  json r = profiller(m);
  r["aktif"] = m.aktif;
  r["kart"] = kart_json(m);
  r["kart_turu"] = m.kart.tur;
  r["bagla_onay"] = m.bagla_onay;
  return r;
}

}  // namespace

bool kasa_modeli_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res) {
  std::lock_guard<std::mutex> kilit(g_kilit);
  if (!g_model) return false;
  // HEAD takes the GET branches, as it asks for the same answer without the body.
  const std::string yontem = req.method == "HEAD" ? "GET" : req.method;
  return yanitla(durum, *g_model, yontem, req, res);
}

void kasa_modeli_denetim(SimDurumu& durum, const httplib::Request& req, httplib::Response& res) {
  std::lock_guard<std::mutex> kilit(g_kilit);
  if (req.method == "GET") {
    json_yanit(res, 200, g_model ? model_json(*g_model) : json(nullptr));
    return;
  }
  const json g = json::parse(req.body, nullptr, false);
  if (!g.is_object()) {
    hata_yanit(res, 400, "Gövde bir JSON nesnesi olmalı.");
    return;
  }
  // Handled before the merge below, which would refuse null as a list. The health answer is not
  // updated here.
  if (g.contains("kasalar") && g["kasalar"].is_null()) {
    g_model.reset();
    json_yanit(res, 200, {{"ok", true}, {"model", nullptr}});
    return;
  }
  // Changes go into a copy, so a 400 from a later check leaves the stored model as it was, even
  // when other keys of the same body had already been applied.
  Model m = g_model.value_or(Model{});
  // The list is read before aktif and kart because both are checked against it; one body can thus
  // add a vault and select it.
  for (const auto& [anahtar, v] : g.items()) {
    if (anahtar == "kasalar") {
      if (!v.is_array() || v.empty()) return hata_yanit(res, 400, "kasalar boş olmayan bir liste olmalı");
      m.kasalar.clear();
      for (const auto& e : v) {
        if (!e.is_object() || dize(e, "profil").empty()) return hata_yanit(res, 400, "her kasa bir profil adı taşımalı");
        Kasa k;
        k.profil = dize(e, "profil");
        k.kart_sahibi = dize(e, "kart_sahibi");
        k.seri = dize(e, "seri");
        k.kurulu = e.value("kurulu", true);
        k.acik = e.value("acik", false);
        k.bagli = e.value("bagli", true);
        k.okunamadi = e.value("okunamadi", false);
        k.erisilemez = e.value("erisilemez", false);
        if (e.contains("veri_var") && e["veri_var"].is_boolean()) k.veri_var = e["veri_var"].get<bool>();
        m.kasalar.push_back(k);
      }
      // The active vault survives a new list that still names it. If "A" was active and the list
      // is now "B", "C", then "B" becomes active.
      if (bul(m, m.aktif) == nullptr) m.aktif = m.kasalar.front().profil;
    }
  }
  // Catches a body without kasalar while no model is set, such as {"kart": "yok"}.
  if (m.kasalar.empty()) return hata_yanit(res, 400, "önce kasalar verilmeli");
  if (g.contains("aktif")) {
    if (!g["aktif"].is_string() || bul(m, g["aktif"].get<std::string>()) == nullptr) {
      return hata_yanit(res, 400, "aktif listedeki bir kasanın adı olmalı");
    }
    m.aktif = g["aktif"].get<std::string>();
  }
  if (g.contains("kart")) {
    const std::string h = kart_oku(g["kart"], m, m.kart);
    if (!h.empty()) return hata_yanit(res, 400, h);
  }
  if (g.contains("bagla_onay")) {
    if (!g["bagla_onay"].is_boolean()) return hata_yanit(res, 400, "bagla_onay true ya da false olmalı");
    m.bagla_onay = g["bagla_onay"].get<bool>();
  }
  g_model = m;
  saglik_esitle(durum, m);
  json_yanit(res, 200, {{"ok", true}, {"model", model_json(m)}});
}

}  // namespace core_sim
