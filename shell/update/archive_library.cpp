#include "update/archive_library.h"

#include <dlfcn.h>

#include <string>

namespace lunvar {

const char* const kArsivKutuphanesi = LUNVAR_ARCHIVE_LIBRARY;

namespace {
// Resolves `name` into `slot`; the first name that cannot be found is kept in `missing`.
template <class F>
void bind(void* handle, const char* name, F*& slot, std::string& missing) {
  void* found = ::dlsym(handle, name);
  if (found == nullptr) {
    if (missing.empty()) missing = name;
    return;
  }
  slot = reinterpret_cast<F*>(found);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's answer
}
}  // namespace

ArsivKutuphanesi::ArsivKutuphanesi(ArsivKutuphanesi&& other) noexcept
    : handle_(other.handle_), islevler_(other.islevler_) {
  other.handle_ = nullptr;
}

ArsivKutuphanesi::~ArsivKutuphanesi() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

Result<ArsivKutuphanesi> arsiv_kutuphanesini_yukle(const char* ad) {
  // RTLD_LOCAL: nothing loaded later binds to it, so nothing keeps it mapped once it is closed.
  void* handle = ::dlopen(ad, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();  // NOLINT(concurrency-mt-unsafe): glibc and macOS keep its state per thread
    return err(std::string("the archive library ") + ad + " could not be loaded" + (why ? std::string(": ") + why : ""));
  }
  ArsivIslevleri f;
  std::string missing;
  // Each function under the name it has in the library and in the table.
#define LUNVAR_ARSIV_BAGLA(name) bind(handle, #name, f.name, missing)
  LUNVAR_ARSIV_BAGLA(archive_read_new);
  LUNVAR_ARSIV_BAGLA(archive_read_free);
  LUNVAR_ARSIV_BAGLA(archive_read_support_filter_gzip);
  LUNVAR_ARSIV_BAGLA(archive_read_support_format_tar);
  LUNVAR_ARSIV_BAGLA(archive_read_open_fd);
  LUNVAR_ARSIV_BAGLA(archive_read_next_header);
  LUNVAR_ARSIV_BAGLA(archive_read_data_block);
  LUNVAR_ARSIV_BAGLA(archive_write_disk_new);
  LUNVAR_ARSIV_BAGLA(archive_write_disk_set_options);
  LUNVAR_ARSIV_BAGLA(archive_write_header);
  LUNVAR_ARSIV_BAGLA(archive_write_data_block);
  LUNVAR_ARSIV_BAGLA(archive_write_finish_entry);
  LUNVAR_ARSIV_BAGLA(archive_write_close);
  LUNVAR_ARSIV_BAGLA(archive_write_free);
  LUNVAR_ARSIV_BAGLA(archive_error_string);
  LUNVAR_ARSIV_BAGLA(archive_entry_pathname);
  LUNVAR_ARSIV_BAGLA(archive_entry_set_pathname);
  LUNVAR_ARSIV_BAGLA(archive_entry_hardlink);
  LUNVAR_ARSIV_BAGLA(archive_entry_symlink);
  LUNVAR_ARSIV_BAGLA(archive_entry_filetype);
  LUNVAR_ARSIV_BAGLA(archive_entry_perm);
  LUNVAR_ARSIV_BAGLA(archive_entry_set_perm);
  LUNVAR_ARSIV_BAGLA(archive_entry_size);
  LUNVAR_ARSIV_BAGLA(archive_entry_size_is_set);
#undef LUNVAR_ARSIV_BAGLA
  if (!missing.empty()) {
    ::dlclose(handle);
    return err(std::string("the archive library ") + ad + " has no " + missing);
  }
  return ArsivKutuphanesi(handle, f);
}

}  // namespace lunvar
