#pragma once
// Undoing an installed update whose new version did not prove itself: after the exchange the old tree waits
// in this install's staging folder, and one more exchange puts it back in place. The staging folder then
// holds the new tree under a `geri-alindi` record, so that the next start remembers its version as failed.
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

// Puts the old tree from `staging` (the folder the install made) back in the installation's place. An error
// when that folder's new tree is not the installed one (nothing to go back from).
Status eski_kuruluma_don(const KurulumYeri& yer, const std::filesystem::path& staging);

// A start of the installed, unproved new version is about to happen (the restart after the install):
// counted in its record, so that the next start knows it was tried.
void yeni_surum_baslatiliyor(const KurulumYeri& yer);

// At a start, before the shell program runs: when an installed update's new tree is still in place without
// having proved itself and a start of it was already tried, that start failed; the old tree goes back. A
// new version not tried yet (a quit came before the restart) is counted and runs. The log line to write, or
// nothing when there was nothing to do.
std::optional<std::string> kanitlanmamis_guncellemeyi_geri_al(const KurulumYeri& yer);

// After a successful install: should the restart fail to start the new shell, the old tree goes back from
// `staging` and the restart runs the old shell instead.
void geri_donusu_hazirla(const KurulumYeri& yer, const std::filesystem::path& staging);

}  // namespace lunvar
