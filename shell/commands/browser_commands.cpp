#include "commands/browser_commands.h"

#include <algorithm>
#include <string_view>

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

namespace {
// What lies between "scheme://" and the first '/', '?' or '#'; empty when there is no "://".
std::string_view yetki_kismi(std::string_view adres) {
  const size_t bas = adres.find("://");
  if (bas == std::string_view::npos) return {};
  const size_t from = bas + 3;
  const size_t son = adres.find_first_of("/?#", from);
  return adres.substr(from, son == std::string_view::npos ? std::string_view::npos : son - from);
}

bool port_numarasi(std::string_view s) {
  return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool izinli_adres(const std::string& adres) {
  // Control characters (tabs and line feeds are dropped by browsers' parsers) and backslashes (read as a
  // slash) would let a browser see another host than the checks below did.
  for (unsigned char c : adres) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  // User information ("https://user@host/") disguises the real host behind an allowed-looking start.
  const std::string_view yetki = yetki_kismi(adres);
  if (yetki.find('@') != std::string_view::npos) return false;
  if (adres.starts_with(deployment::kServiceOrigin)) return true;
  // Loopback: the host is fixed by the prefix; what follows up to the path must be the port alone.
  if (!adres.starts_with(kLoopbackPrefix)) return false;
  const std::string_view host_port = std::string_view(kLoopbackPrefix).substr(std::string_view("http://").size());
  return port_numarasi(yetki.substr(host_port.size()));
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
