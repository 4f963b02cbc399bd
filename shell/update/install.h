#pragma once
// Installs a verified archive: unpack into a staging folder beside the installation, check the new tree,
// flush it to the disk, then exchange it with the installation in one step. Before the exchange the
// installation is untouched; after it the old tree waits in the staging folder until the new version has
// proved itself (update/staging.h).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/result.h"
#include "update/layout.h"
#include "update/staging.h"

namespace lunvar {

// Observes the install's steps ("acma" after each unpacked entry, "denetlendi", "degistirildi"); tests
// stop a process there.
using KurulumAdimi = std::function<void(std::string_view step)>;

// Installs version `surum` from the archive. The installation must itself be a complete one (a folder the
// product made, holding nothing else), or nothing happens. `before_swap` runs once the new tree is complete,
// checked and on the disk, right before the exchange. The answer is the staging folder that now holds the old
// tree.
Result<std::filesystem::path> guncellemeyi_kur(int archive_fd, const KurulumYeri& yer, const std::string& surum,
                                               const std::function<void()>& before_swap,
                                               const KurulumAdimi& adim = {});

}  // namespace lunvar
