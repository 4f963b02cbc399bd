// Several vaults side by side and the card in the reader: the answers of /kasa/*, the vault-bound
// /eimza5975/* calls and /lock follow one model, set over the control path /_sim/kasalar. Until a model
// is set, these paths keep the fixed demo answers of endpoints.cpp.
#pragma once

#include <httplib.h>

#include "state.h"

namespace core_sim {

// Answers the request from the vault model; false when no model is set or the path is not one of its own.
bool kasa_modeli_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

// GET /_sim/kasalar: the model (null when unset). POST /_sim/kasalar: sets it (body below) and moves the
// health answer to the active vault; {"kasalar": null} drops it.
//   {"kasalar": [{"profil", "kart_sahibi", "seri", "kurulu" (true), "acik" (false), "bagli" (true),
//                 "okunamadi", "erisilemez", "veri_var"}],
//    "aktif": profile (default: the first),
//    "kart": "yok" | "okunamadi" | a listed vault's profile (its holder's card) | {"sahip", "seri"} (a card of no vault),
//    "bagla_onay": true — binding answers 409 BASKA_KART until it is confirmed}
// A partial body changes only the keys it names ("kart" alone swaps the card).
void kasa_modeli_denetim(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
