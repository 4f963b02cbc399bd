// The vault's full backup, its restore upload and the guarded deletion, as the core answers them. Nothing
// is written to disk: the export reports a file on the desktop, the restore checks the upload and its
// headers and then behaves as if the vault came back locked, the deletion empties the vault state.
#pragma once

#include <httplib.h>

#include "state.h"

namespace core_sim {

// Answers POST /kasa/tam-yedek, /kasa/tam-geri-yukle and /kasa/sil; false for any other request.
bool yedek_yaniti(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
