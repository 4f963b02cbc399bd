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
// when that folder's new tree is not the installed one (nothing to go back from), or when what would go back
// is not a complete installation of the running user's own alone (update/layout.h).
Status eski_kuruluma_don(const KurulumYeri& yer, const std::filesystem::path& staging);

// A start of the installed, unproved new version is about to happen (the restart after the install):
// counted in its record, so that the next start knows it was tried.
void yeni_surum_baslatiliyor(const KurulumYeri& yer);

// At a start, before the shell program runs: when an installed update's new tree is still in place without
// having proved itself and a start of it is still counted, that start did not end normally (a crash, a kill, a
// failed set-up); the old tree goes back. A new version with no start counted (a quit came before the
// restart, or its last start ended normally) is counted and runs; should the count not reach the disk, the
// old tree goes back at once. The log line to write, or nothing when there was nothing to do.
std::optional<std::string> kanitlanmamis_guncellemeyi_geri_al(const KurulumYeri& yer);

// This start runs an installed update's new version that has not proved itself yet: the staging folder
// holding its old tree, read at the start. Nothing when the running version is a proved one.
std::optional<std::filesystem::path> kanitlanmamis_surum_calisiyor(const KurulumYeri& yer);

// The unproved version this process runs (`staging` as read at its start) ends normally, by a quit or the
// session's stop: its start is given back, so the next start tries it again. Only a start that did not end
// normally (a crash, a kill, a failed set-up) counts as failed. Nothing happens when the record no longer
// waits for that tree (the proof came, or another install replaced it).
Status kanitlanmamis_surum_duzgun_bitti(const KurulumYeri& yer, const std::filesystem::path& staging);

// After a successful install: should the restart fail to start the new shell, the old tree goes back from
// `staging` and the restart runs the old shell instead.
void geri_donusu_hazirla(const KurulumYeri& yer, const std::filesystem::path& staging);

}  // namespace lunvar
