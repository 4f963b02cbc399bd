// An offline update feed for the shell: the manifest at /indir/lunvar/latest.json and the archive it names,
// both served from this process on loopback, so a demo or a test can update a shell from one version to
// the next without a network. Off by default: the manifest answers 204 (no update). The scenario key
// `guncelleme` switches it on and steers it.
#pragma once

#include <httplib.h>

#include <string>

#include "state.h"

namespace core_sim {

// Checks a `guncelleme` scenario value; an error text or "".
std::string guncelleme_dogrula(const json& deger);
// Applies a checked value: false or null switch the feed off; an object is merged into the current feed.
void guncelleme_uygula(SimDurumu& durum, const json& deger);

// Answers GET /indir/lunvar/latest.json and GET /indir/lunvar/<archive>; false for other requests.
bool guncelleme_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
