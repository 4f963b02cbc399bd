/*
 * Counts the records of a posted batch per channel and answers with the total; a malformed body
 * parses to a discarded value and so gets the 400.
 */
#include "gozlem.h"

#include <map>
#include <string>

#include "process.h"
#include "routes.h"

namespace core_sim {

void gozlem_kaydi(SimDurumu&, const httplib::Request& req, httplib::Response& res) {
  const json g = json::parse(req.body, nullptr, false);
  if (!g.is_object() || !g.contains("kayitlar") || !g["kayitlar"].is_array()) {
    hata_yanit(res, 400, "Gövde kayitlar (liste) taşımalı.");
    return;
  }
  // One line per batch: how many records of which channel, so a demo shows the observer at work.
  std::map<std::string, int> kanallar;
  for (const json& k : g["kayitlar"]) {
    // A record that is no object or has no text `kanal` counts under "?", so the counts add up to
    // `adet`: two "ws" records and a bare 5 give "? 1, ws 2".
    const auto it = k.is_object() ? k.find("kanal") : k.end();
    kanallar[it != k.end() && it->is_string() ? it->get<std::string>() : std::string("?")]++;
  }
  std::string ozet;
  for (const auto& [kanal, adet] : kanallar) ozet += (ozet.empty() ? "" : ", ") + kanal + " " + std::to_string(adet);
  const std::size_t adet = g["kayitlar"].size();
  satir_yaz("core-sim: /uyap/gozlem/kayit " + std::to_string(adet) + " kayıt" + (ozet.empty() ? "" : " (" + ozet + ")"));
  json_yanit(res, 200, {{"ok", true}, {"kabul", adet}});
}

}  // namespace core_sim
