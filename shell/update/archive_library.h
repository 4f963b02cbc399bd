#pragma once
// The archive library, loaded only while an update is unpacked. Linked, it and what it pulls in (its hashes,
// compressors and XML parser) would stay mapped in the shell for its whole life for a job done a few times a
// year. Loading it resolves the functions the unpacker calls into a table; the library goes again when the
// last ArsivKutuphanesi holding it is destroyed.
#include <archive.h>
#include <archive_entry.h>

#include "runtime/result.h"

namespace lunvar {

// The libarchive functions the unpacker calls, each under its own name.
struct ArsivIslevleri {
  decltype(&::archive_read_new) archive_read_new = nullptr;
  decltype(&::archive_read_free) archive_read_free = nullptr;
  decltype(&::archive_read_support_filter_gzip) archive_read_support_filter_gzip = nullptr;
  decltype(&::archive_read_support_format_tar) archive_read_support_format_tar = nullptr;
  decltype(&::archive_read_open_fd) archive_read_open_fd = nullptr;
  decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
  decltype(&::archive_read_data_block) archive_read_data_block = nullptr;
  decltype(&::archive_write_disk_new) archive_write_disk_new = nullptr;
  decltype(&::archive_write_disk_set_options) archive_write_disk_set_options = nullptr;
  decltype(&::archive_write_header) archive_write_header = nullptr;
  decltype(&::archive_write_data_block) archive_write_data_block = nullptr;
  decltype(&::archive_write_finish_entry) archive_write_finish_entry = nullptr;
  decltype(&::archive_write_close) archive_write_close = nullptr;
  decltype(&::archive_write_free) archive_write_free = nullptr;
  decltype(&::archive_error_string) archive_error_string = nullptr;
  decltype(&::archive_entry_pathname) archive_entry_pathname = nullptr;
  decltype(&::archive_entry_set_pathname) archive_entry_set_pathname = nullptr;
  decltype(&::archive_entry_hardlink) archive_entry_hardlink = nullptr;
  decltype(&::archive_entry_symlink) archive_entry_symlink = nullptr;
  decltype(&::archive_entry_filetype) archive_entry_filetype = nullptr;
  decltype(&::archive_entry_perm) archive_entry_perm = nullptr;
  decltype(&::archive_entry_set_perm) archive_entry_set_perm = nullptr;
  decltype(&::archive_entry_size) archive_entry_size = nullptr;
  decltype(&::archive_entry_size_is_set) archive_entry_size_is_set = nullptr;
};

// The system's archive library (its name is found when the build is configured).
extern const char* const kArsivKutuphanesi;

class ArsivKutuphanesi {
 public:
  ArsivKutuphanesi(ArsivKutuphanesi&& other) noexcept;
  ArsivKutuphanesi& operator=(ArsivKutuphanesi&&) = delete;
  ArsivKutuphanesi(const ArsivKutuphanesi&) = delete;
  ArsivKutuphanesi& operator=(const ArsivKutuphanesi&) = delete;
  ~ArsivKutuphanesi();

  const ArsivIslevleri& islevler() const { return islevler_; }

 private:
  friend Result<ArsivKutuphanesi> arsiv_kutuphanesini_yukle(const char* ad);
  ArsivKutuphanesi(void* handle, const ArsivIslevleri& islevler) : handle_(handle), islevler_(islevler) {}

  void* handle_;
  ArsivIslevleri islevler_;
};

// Loads the library `ad` and resolves every function of the table; a library that cannot be loaded or
// lacks a function is an error naming it.
Result<ArsivKutuphanesi> arsiv_kutuphanesini_yukle(const char* ad = kArsivKutuphanesi);

}  // namespace lunvar
