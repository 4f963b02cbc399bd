#pragma once
// Installs a verified archive: unpack into a staging folder beside the installation, check the new tree,
// then exchange it with the installation in one step. Before the exchange the installation is untouched;
// after it the old tree waits in the staging folder until the next start has succeeded and removes it.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

// Observes the install's steps ("acma" after each unpacked entry, "denetlendi", "degistirildi"); tests
// stop a process there.
using KurulumAdimi = std::function<void(std::string_view step)>;

// `before_swap` runs once the new tree is complete and checked, right before the exchange.
Status guncellemeyi_kur(int archive_fd, const KurulumYeri& yer, const std::function<void()>& before_swap,
                        const KurulumAdimi& adim = {});

// The name beside the installation of every staging folder starts with this.
std::string staging_prefix(const KurulumYeri& yer);

// Removes what earlier installs left beside the installation: old trees and unfinished staging folders.
void eski_kurulumlari_temizle(const KurulumYeri& yer);

}  // namespace lunvar
