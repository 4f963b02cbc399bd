// A small offline stand-in for the lawyer portal, so the UYAP window has something to open on a machine
// without a portal account: a plain case-list page with made-up rows, and a case query drawn with the
// portal's grid library (served from the installed npm packages) whose rows open detail windows with tabs.
#pragma once

#include <httplib.h>

#include <string_view>

namespace core_sim {

// The page itself, compiled in from portal/dosya-listesi.html.
std::string_view portal_sayfasi();
// The case query page and its script, compiled in from portal/dosya-sorgulama.*.
std::string_view sorgu_sayfasi();
std::string_view sorgu_betigi();
// The case-query screen (two select boxes, "Sorgula", a detail window with a document tree) and its script,
// compiled in from portal/sorgu-ekrani.*.
std::string_view sorgu_ekrani_sayfasi();
std::string_view sorgu_ekrani_betigi();
// The small made-up document a tree leaf of the detail window names; empty for an unknown id.
std::string demo_belgesi(std::string_view id);

// Whether the grid library the case query needs can be served.
bool portal_kutuphanesi_var();

void portal_kur(httplib::Server& sunucu);

}  // namespace core_sim
