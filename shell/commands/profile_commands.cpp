/*
 * Exposes the profile registry and the card-to-profile map to pages. The bodies run on the main
 * thread and convert between JSON and the profile functions' own types. They read required strings
 * without a check of their own, since dispatch has refused the call before a body sees a missing
 * or non-string value.
 */
#include "commands/profile_commands.h"

#include "commands/command_table.h"
#include "core/agent_port.h"
#include "profiles/card_map.h"
#include "profiles/profile_name.h"
#include "profiles/registry.h"

namespace lunvar {

namespace {
// A status carries no value, so success is answered with JSON null and failure with its text.
Result<Json> null_or_error(const Status& s) {
  if (!s) return err(s.error());
  return Json(nullptr);
}
}  // namespace

void profil_komutlarini_ekle(CommandTable& t) {
  t.add({"profiller", {}, Served::MainThread, [](AppHandle&, const Json&) -> Result<Json> {
           Json list = Json::array();
           // Each profile becomes a two-element array, name first and port second, so the page
           // reads it by position.
           for (const auto& [ad, port] : profiller()) list.push_back(Json::array({ad, port}));
           return list;
         }});
  t.add({"aktif_profil", {}, Served::MainThread,
         [](AppHandle&, const Json&) -> Result<Json> { return Json(profil_adi()); }});
  t.add({"profil_unut", {"ad"}, Served::MainThread, [](AppHandle&, const Json& a) -> Result<Json> {
           return null_or_error(profil_unut(a["ad"].get<std::string>()));
         }});
  // Every profile shares the one core; nothing is started.
  t.add({"profil_baslat", {"ad"}, Served::MainThread,
         [](AppHandle&, const Json&) -> Result<Json> { return Json(agent_port()); }});
  // A fingerprint with no profile gives null, not an error.
  t.add({"kartin_profili", {"parmakizi"}, Served::MainThread, [](AppHandle&, const Json& a) -> Result<Json> {
           auto ad = kartin_profili(a["parmakizi"].get<std::string>());
           return ad ? Json(*ad) : Json(nullptr);
         }});
  // `profil` (optional): the vault the page shows, which a switch may have made another than this shell's.
  t.add({"profil_kart_kaydet", {"parmakizi"}, Served::MainThread, [](AppHandle&, const Json& a) -> Result<Json> {
           // The key is optional and so not among the required strings dispatch checks; its type
           // is tested here. Missing or null leaves the text empty.
           std::string profil;
           if (auto it = a.find("profil"); it != a.end() && !it->is_null()) {
             if (!it->is_string()) return err(gecersiz_arguman("profil_kart_kaydet", "profil"));
             profil = it->get<std::string>();
           }
           return null_or_error(profil_kart_kaydet(a["parmakizi"].get<std::string>(), profil));
         }});
}

}  // namespace lunvar
