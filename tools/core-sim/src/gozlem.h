// The login protocol observer's batches: POST /uyap/gozlem/kayit with `kayitlar`, a list of records. The
// stand-in checks the shape, notes the batch on stderr and keeps nothing beyond the request record.
#pragma once

#include <httplib.h>

#include "state.h"

namespace core_sim {

void gozlem_kaydi(SimDurumu& durum, const httplib::Request& req, httplib::Response& res);

}  // namespace core_sim
