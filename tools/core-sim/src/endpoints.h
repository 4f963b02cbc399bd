// Built-in answers of the core's endpoints: health, the shell's notices, the UYAP script calls and demo
// answers for the vault page. Canned answers and token checks come before these (routes.cpp).
#pragma once

#include <httplib.h>

#include "state.h"

namespace core_sim {

// Answers the request if the path is one of the built-in endpoints; false when it is unknown.
bool yerlesik_yanit(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
