// A small offline stand-in for the lawyer portal, so the UYAP window has something to open on a machine
// without a portal account: one case-list page with made-up rows.
#pragma once

#include <httplib.h>

#include <string_view>

namespace core_sim {

// The page itself, compiled in from portal/dosya-listesi.html.
std::string_view portal_sayfasi();

void portal_kur(httplib::Server& sunucu);

}  // namespace core_sim
