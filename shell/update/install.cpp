#include "update/install.h"
#include "runtime/errno_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "update/cleanup.h"
#include "update/flush.h"
#include "update/swap.h"
#include "update/unpack.h"

namespace lunvar {

namespace {
void note(const KurulumAdimi& adim, std::string_view step) {
  if (adim) adim(step);
}

// Unpacks and checks the new tree in `staging`; its path, ready for the exchange.
Result<std::filesystem::path> hazirla(int archive_fd, const std::filesystem::path& staging, const KurulumYeri& yer,
                                      const KurulumAdimi& adim) {
  auto top = arsivi_ac(archive_fd, staging, {}, [&] { note(adim, "acma"); });
  if (!top) return err(top.error());
  if (!yer.top_name.empty() && top->filename() != yer.top_name) return err("the archive's top folder is not " + yer.top_name);
  if (auto ok = duzeni_denetle(*top, yer); !ok) return err("the new installation: " + ok.error());
  if (auto flushed = agaci_diske_yaz(*top); !flushed) return err(flushed.error());
  return *top;
}
}  // namespace

Result<std::filesystem::path> guncellemeyi_kur(int archive_fd, const KurulumYeri& yer, const std::string& surum,
                                               const std::function<void()>& before_swap, const KurulumAdimi& adim) {
  // The folder swapped away must be one the product made and owns entirely: never a user's own folder.
  if (auto own = duzeni_denetle(yer.folder, yer); !own) return err(own.error());
  const std::filesystem::path parent = yer.folder.parent_path();
  std::string tmpl = (parent / (staging_prefix(yer) + "XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    return err(std::string("could not create the staging folder: ") + errno_text(errno));
  }
  const std::filesystem::path staging = tmpl;
  auto fail = [&](const std::string& why) -> Result<std::filesystem::path> {
    (void)agaci_kaldir(staging);
    return err(why);
  };
  HazirlikKaydi kayit{.durum = HazirlikDurumu::Aciliyor, .surum = surum, .yeni_agac = {}, .baslatma = 0};
  if (auto w = kaydi_yaz(staging, kayit); !w) return fail(w.error());
  auto top = hazirla(archive_fd, staging, yer, adim);
  if (!top) return fail(top.error());
  const auto id = klasor_kimligi(*top);
  if (!id) return fail("the new installation's folder is gone");
  kayit = {.durum = HazirlikDurumu::KanitBekliyor, .surum = surum, .yeni_agac = *id, .baslatma = 0};
  if (auto w = kaydi_yaz(staging, kayit); !w) return fail(w.error());
  note(adim, "denetlendi");
  if (before_swap) before_swap();
  // The installation may have changed during the download and the wait; it is looked at once more.
  if (auto own = duzeni_denetle(yer.folder, yer); !own) return fail(own.error());
  if (auto swapped = agaclari_degistir(*top, yer.folder); !swapped) return fail(swapped.error());
  if (auto flushed = klasoru_diske_yaz(parent); !flushed) {
    // The exchange is done but not known to be on the disk: the old tree goes back.
    if (auto back = agaclari_degistir(*top, yer.folder); !back) {
      return err(flushed.error() + "; the old installation could not be put back: " + back.error());
    }
    return fail(flushed.error() + "; the old installation was put back");
  }
  note(adim, "degistirildi");
  return staging;
}

}  // namespace lunvar
