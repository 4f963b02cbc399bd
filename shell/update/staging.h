#pragma once
// The staging folders an install makes beside the installation, and the record each one carries.
//
// An install unpacks into a fresh staging folder; the exchange then leaves the old tree there. The folder's
// record says what it holds, so that every later start knows what to do with it:
//   aciliyor        an unpack under way or abandoned: removed at the next start;
//   kanit-bekliyor  the old tree, kept until the new version has proved itself (its set-up done and its core
//                   answering); a start of the new version that never proved itself is rolled back by the
//                   next start (each start is counted in the record before it runs the new version). The record names the new tree by its folder's identity, so a record whose
//                   exchange never happened is told apart from one whose new tree is in place;
//   geri-alindi     the new tree after a roll-back: the next start remembers its version as failed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/result.h"
#include "update/layout.h"

namespace lunvar {

enum class HazirlikDurumu { Aciliyor, KanitBekliyor, GeriAlindi };

struct HazirlikKaydi {
  HazirlikDurumu durum = HazirlikDurumu::Aciliyor;
  std::string surum;  // the version being installed
  // The new tree's folder (device and inode), once it is complete.
  uint64_t dev = 0;
  uint64_t ino = 0;
  // Starts of the new version counted so far (the restart after the install, the entry's starts).
  uint32_t baslatma = 0;
};

// Every staging folder beside the installation starts with this name.
std::string staging_prefix(const KurulumYeri& yer);

// The record's file inside a staging folder.
inline constexpr const char* kHazirlikKaydiAdi = ".lunvar-hazirlik";

// Writes the record in one step (a new file renamed over the old one, both flushed).
Status kaydi_yaz(const std::filesystem::path& staging, const HazirlikKaydi& kayit);
std::optional<HazirlikKaydi> kaydi_oku(const std::filesystem::path& staging);

// The staging folder's one tree, or nullopt when it holds anything else beside the record.
std::optional<std::filesystem::path> hazirliktaki_agac(const std::filesystem::path& staging);

// The folder's identity, for the record.
std::optional<std::pair<uint64_t, uint64_t>> klasor_kimligi(const std::filesystem::path& folder);

// The new tree of a `kanit-bekliyor` record is in the installation's place.
bool yeni_agac_yerinde(const HazirlikKaydi& kayit, const KurulumYeri& yer);

}  // namespace lunvar
