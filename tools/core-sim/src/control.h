// Scripting the stand-in: a scenario object (from a file, or POST /_sim/senaryo) and the control endpoints
// under /_sim/, which are thin wrappers that build a scenario object from their body.
#pragma once

#include <httplib.h>

#include <string>

#include "state.h"

namespace core_sim {

enum class CikisAni {
  hemen,          // a scenario file at start: exit after `sonra_ms` (0: at once)
  yanittan_sonra  // a control call: without `sonra_ms`, exit once the answer is written
};

// Checks the whole scenario first and applies it only if every key is valid; returns an error text or "".
std::string senaryo_uygula(SimDurumu& durum, const json& senaryo, CikisAni cikis_ani);

// Reads a scenario file; returns an error text or "".
std::string senaryo_dosyasi_uygula(SimDurumu& durum, const std::string& yol);

// Handles GET/POST /_sim/... (never recorded).
void denetim_isle(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
