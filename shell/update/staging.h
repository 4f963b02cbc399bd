#pragma once
// The staging folders an install makes beside the installation, and the record each one carries.
//
// An install unpacks into a fresh staging folder; the exchange then leaves the old tree there. The folder's
// record says what it holds, so that every later start knows what to do with it:
//   aciliyor        an unpack under way or abandoned: removed at the next start;
//   kanit-bekliyor  the old tree, kept until the new version has proved itself (its set-up done and its core
//                   answering); a start of the new version that did not end normally before its proof is
//                   rolled back by the next start (each start is counted in the record before it runs the new
//                   version, and given back when it ends normally). The record names the new tree by its
//                   folder's identity, so a record whose exchange never happened is told apart from one
//                   whose new tree is in place;
//   geri-alindi     the new tree after a roll-back: the next start remembers its version as failed.
//
// The record is written by one version and read by another (the installing shell writes it, the new
// version reads it; after a roll-back the old version reads what the new one wrote). It therefore starts
// with the five lines every shell so far reads (state, version, device, inode, starts), then a format line
// and `name: value` lines that a reader takes when it knows them and skips otherwise.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

enum class HazirlikDurumu { Aciliyor, KanitBekliyor, GeriAlindi };

// When a folder came to be (seconds and nanoseconds), as the file system keeps it.
struct DogumZamani {
  int64_t saniye = 0;
  uint32_t nanosaniye = 0;
  bool operator==(const DogumZamani&) const = default;
};

// A folder's identity. Both trees share one parent on one file system, so the inode names the folder there,
// and its birth time tells it from a later folder that got the same inode number again. The device number
// may change across reboots (device-mapper, btrfs subvolumes): it is kept only for records without a birth
// time (older shells' records, file systems that keep none).
struct KlasorKimligi {
  uint64_t dev = 0;
  uint64_t ino = 0;
  std::optional<DogumZamani> dogum;
};

struct HazirlikKaydi {
  HazirlikDurumu durum = HazirlikDurumu::Aciliyor;
  std::string surum;  // the version being installed
  // The new tree's folder, once it is complete.
  KlasorKimligi yeni_agac;
  // Starts of the new version that are under way or did not end normally (the restart after the install,
  // the entry's starts; a normal end gives its start back).
  uint32_t baslatma = 0;
};

// Every staging folder beside the installation starts with this name.
std::string staging_prefix(const KurulumYeri& yer);

// The folders beside the installation whose names start with the staging prefix (real folders, never links),
// whoever made them.
std::vector<std::filesystem::path> hazirlik_klasorleri(const KurulumYeri& yer);

// `staging` may be acted on: it belongs to the user running the shell and no one else may write to it. In a
// parent shared with other accounts, anyone else's folder of that name is a plant.
Status bizim_klasorumuz(const std::filesystem::path& staging);

// The record's file inside a staging folder.
inline constexpr const char* kHazirlikKaydiAdi = ".lunvar-hazirlik";

// Writes the record in one step (a new file renamed over the old one, both flushed).
Status kaydi_yaz(const std::filesystem::path& staging, const HazirlikKaydi& kayit);
// The record, read leniently: what this shell knows of it, whatever a later shell added. Nothing when
// the folder has no record, or a record that cannot be read or is not the user's own alone.
std::optional<HazirlikKaydi> kaydi_oku(const std::filesystem::path& staging);
// The folder holds a record's file at all (readable or not).
bool kayit_dosyasi_var(const std::filesystem::path& staging);

// The staging folder's one tree, or nullopt when it holds anything else beside the record.
std::optional<std::filesystem::path> hazirliktaki_agac(const std::filesystem::path& staging);

// The folder's identity, for the record.
std::optional<KlasorKimligi> klasor_kimligi(const std::filesystem::path& folder);

// `folder` is the one the identity was taken from.
bool kayitli_klasor(const KlasorKimligi& kayitli, const std::filesystem::path& folder);

// The new tree of a `kanit-bekliyor` record is in the installation's place.
bool yeni_agac_yerinde(const HazirlikKaydi& kayit, const KurulumYeri& yer);

}  // namespace lunvar
