#pragma once
// Undoing an installed update whose shell cannot be started: after the exchange the old tree waits in its
// staging folder beside the installation, and one more exchange puts it back in place.
#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

// Puts the most recently swapped-out complete tree back in the installation's place and removes the
// staging folder, which then holds the tree that could not be started. An error when there is none.
Status eski_kuruluma_don(const KurulumYeri& yer);

// After a successful install: should the restart fail to start the new shell, the old tree goes back and
// the restart runs the old shell instead.
void geri_donusu_hazirla(const KurulumYeri& yer);

}  // namespace lunvar
