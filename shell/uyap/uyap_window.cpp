/*
 * Turns a token and an optional address into the full description of the portal window, without
 * creating it. The address determines the allowed origins, and these go both to the scripts and to
 * the message handler, so the reader and the shell work from the same list.
 */
#include "uyap/uyap_window.h"

#include <utility>

#include "config/deployment.h"
#include "core/agent_port.h"
#include "paths/paths.h"
#include "uyap/core_block_rules.h"
#include "uyap/portal_address.h"
#include "uyap/portal_origin.h"
#include "uyap/relay.h"
#include "uyap/startup_script.h"

namespace lunvar {

namespace {
constexpr const char* kUyapPencereBasligi = "UYAP — Morvena Lunvar";
constexpr int kUyapGenislik = 1180;
constexpr int kUyapYukseklik = 820;
}  // namespace

std::optional<WindowDesc> uyap_penceresi(const std::string& token, const std::optional<std::string>& url,
                                         Clock* saat) {
  if (token.empty()) return std::nullopt;
  // Only an absent address falls back to the default; an empty one is kept and then refused by the
  // check below.
  const std::string address = url ? *url : std::string(deployment::kPortalAddress);
  if (!uyap_adresi_gecerli(address)) return std::nullopt;
  WindowDesc desc;
  desc.label = kUyapPencereEtiketi;
  desc.title = kUyapPencereBasligi;
  desc.url = address;
  desc.width = kUyapGenislik;
  desc.height = kUyapYukseklik;
  // Each profile keeps its own portal cookies and login.
  desc.data_dir = webview_veri_dizini().string();
  auto kokenler = uyap::izinli_kokenler(address);
  auto betikler = uyap_baslangic_betikleri(kokenler);
  desc.init_script = std::move(betikler.sayfa);
  desc.world_script = std::move(betikler.dunya);
  desc.world_message_name = uyap::kAjanIletisi;
  // The origin list is moved away here, so the scripts that also need it must be built before.
  desc.world_messages = uyap::aktarici(token, std::move(kokenler), saat);
  desc.content_rules = uyap::cekirdek_engeli(agent_port());
  desc.clear_service_workers = true;
  return desc;
}

}  // namespace lunvar
