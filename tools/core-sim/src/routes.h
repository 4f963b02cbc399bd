// The core's HTTP interface as the shell and the pages see it, plus the request record, the hang switch,
// the browser-origin rule and the token checks that sit in front of it.
#pragma once

#include <httplib.h>

#include "state.h"

namespace core_sim {

inline constexpr std::string_view kDenetimOnEki = "/_sim/";

// Socket options for our listeners: address reuse, but never a port shared with a second listener.
void soket_secenekleri_kur(httplib::Server& sunucu);

// Installs one catch-all handler per method on `sunucu`; every request goes through `istegi_isle`.
void yollari_kur(httplib::Server& sunucu, SimDurumu& durum);

// Writes a JSON body (never throws on odd strings).
void json_yanit(httplib::Response& res, int durum, const json& govde);
// The error shape the shell's callers read: {"detail": ...}.
void hata_yanit(httplib::Response& res, int durum, const json& detay);

}  // namespace core_sim
