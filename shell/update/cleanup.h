#pragma once
// What a start does with the staging folders earlier installs left beside the installation. Only folders an
// install made are touched, and only trees that carry the installation's marker or were unpacked by an
// install; every removal that fails is reported.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

// Removes a tree this product made. Folders in it are made writable by their owner first, so that a folder
// unpacked without write permission cannot make the removal fail half-way.
Status agaci_kaldir(const std::filesystem::path& tree);

struct TemizlikSonucu {
  // Removals that failed, and staging folders left alone because nothing shows they are ours.
  std::vector<std::string> hatalar;
  // Versions an earlier start rolled back: not to be installed again.
  std::vector<std::string> geri_alinan_surumler;
  // The old tree of the running (new) version waits for its proof.
  bool kanit_bekleniyor = false;
};

// Remembers a rolled-back version for good (written and flushed), or says why it could not.
using GeriAlinaniKaydet = std::function<Status(const std::string& surum)>;

// At every start: removes abandoned unpacks, records whose exchange never happened, and rolled-back trees
// (each only once `kaydet` has remembered its version: a tree removed first would leave nothing to tell the
// next check that this version failed); keeps the old tree while the new version has not proved itself.
// A folder that is not the user's own alone, or whose record cannot be read (a later format, a damaged byte),
// is left alone and reported: it may be the only way back.
TemizlikSonucu eski_kurulumlari_temizle(const KurulumYeri& yer, const GeriAlinaniKaydet& kaydet);

// The new version has proved itself: its old tree goes. The failed removals.
std::vector<std::string> kanitlandi(const KurulumYeri& yer);

}  // namespace lunvar
