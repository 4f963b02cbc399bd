#include "commands/browser_commands.h"

#include "commands/command_table.h"
#include "config/deployment.h"

namespace lunvar {

namespace {
constexpr std::string_view kPanelPath = "avukat";
constexpr std::string_view kLoopbackPrefix = "http://127.0.0.1:";
constexpr std::string_view kStorePrefix = "ms-windows-store://pdp/?productid=";

std::string panel() { return std::string(deployment::kServiceOrigin) + std::string(kPanelPath); }

Result<Json> open_or(AppHandle& app, const std::string& url, const std::string& prefix) {
  auto opened = app.open_url(url);
  if (!opened) return err(prefix + opened.error());
  return Json(nullptr);
}
}  // namespace

std::string panel_adresi(int64_t unix_millis, const std::string& q) {
  // q is a ready query fragment such as "kurtarma=eimza"; it is appended unchanged.
  std::string url = panel() + "?_mrv=" + std::to_string(unix_millis);
  if (!q.empty()) url += "&" + q;
  return url;
}

bool izinli_adres(const std::string& adres) {
  return adres.starts_with(deployment::kServiceOrigin) || adres.starts_with(kLoopbackPrefix);
}

void tarayici_komutlarini_ekle(CommandTable& t) {
  t.add({"panel_ac", {}, Served::Task, [](AppHandle& app, const Json& a) -> Result<Json> {
           auto it = a.find("q");
           std::string q;
           if (it != a.end() && !it->is_null()) {
             if (!it->is_string()) return err(gecersiz_arguman("panel_ac", "q"));
             q = it->get<std::string>();
           }
           return open_or(app, panel_adresi(app.clock().unix_millis(), q), "");
         }});
  t.add({"tarayicida_ac", {"adres"}, Served::Task, [](AppHandle& app, const Json& a) -> Result<Json> {
           const std::string adres = a["adres"].get<std::string>();
           if (!izinli_adres(adres)) return err("izin verilmeyen adres");
           return open_or(app, adres, "");
         }});
  t.add({"kurtarmayi_tarayicida_ac", {}, Served::Task, [](AppHandle& app, const Json&) -> Result<Json> {
           return open_or(app, panel() + "?kurtarma=eimza", "tarayici acilamadi: ");
         }});
  t.add({"magazayi_ac", {}, Served::Task, [](AppHandle& app, const Json&) -> Result<Json> {
           return open_or(app, std::string(kStorePrefix) + std::string(deployment::kStoreProductId),
                          "Microsoft Store açılamadı: ");
         }});
}

}  // namespace lunvar
