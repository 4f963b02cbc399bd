// The core's TLS side for Safari: the trust status of its machine certificate and the one-time approval
// that asks macOS to trust it. Off by default (a core without TLS: the health answer has no `yerel_https`
// and both endpoints are unknown); the scenario key `yerel_https` switches it on and steers the approval.
#pragma once

#include <httplib.h>

#include <string>

#include "state.h"

namespace core_sim {

// Checks a `yerel_https` scenario value; an error text or "".
std::string yerel_https_dogrula(const json& deger);
// Applies a checked value: false switches TLS off; true or an object switches it on, the object's members
// replacing the current ones.
void yerel_https_uygula(SimDurumu& durum, const json& deger);

// Answers GET /yerel-https/durum and POST /yerel-https/guven while TLS is on; false otherwise.
bool yerel_https_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
