#include "update/unpack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "update/archive_library.h"

namespace lunvar {

namespace {
constexpr size_t kReadBlock = 64 * 1024;


// Splits a relative path into its components, dropping "." ones; nullopt for an absolute path or one
// that climbs with "..".
std::optional<std::vector<std::string>> components(const std::string& path) {
  if (path.empty() || path[0] == '/') return std::nullopt;
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") out.push_back(part);
    start = slash + 1;
  }
  return out;
}

// A link target, resolved from the link's own folder, stays inside the top folder. ".." is allowed only at
// the start of the target: it then climbs real folders (libarchive never writes through a link), and what
// follows only descends, so no chain of links can climb out either.
bool link_stays_inside(const std::vector<std::string>& entry, const std::string& target) {
  if (target.empty() || target[0] == '/') return false;
  size_t depth = entry.size() - 1;  // folders above the link, the top folder included
  bool descending = false;
  size_t start = 0;
  while (start <= target.size()) {
    size_t slash = target.find('/', start);
    if (slash == std::string::npos) slash = target.size();
    std::string part = target.substr(start, slash - start);
    if (part == "..") {
      if (descending || depth <= 1) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      descending = true;
    }
    start = slash + 1;
  }
  return true;
}

// The mode an entry gets on the disk: never more than the installation's own (0755): no set-id or sticky
// bits, nothing writable by group or others. Folders keep their owner's full access, so that a later
// clean-up can always remove what is inside them.
mode_t installed_mode(mode_t type, mode_t archived) {
  constexpr mode_t kEnFazla = 0755;
  constexpr mode_t kKlasorSahibi = 0700;
  mode_t mode = archived & kEnFazla;
  if (type == AE_IFDIR) mode |= kKlasorSahibi;
  return mode;
}

// The folders the unpacking has made so far, each known by its parent's number and its name, so that a
// deep path costs memory in proportion to its own length only. A folder named on the way to an entry is
// made on the disk without an entry of its own; it counts against the entry cap all the same.
class MadeFolders {
 public:
  // Records the first `count` components of `parts` as folders; the answer is how many were new.
  uint64_t record(const std::vector<std::string>& parts, size_t count) {
    uint64_t made = 0;
    size_t parent = 0;  // 0: the staging folder itself
    for (size_t i = 0; i < count && i < parts.size(); ++i) {
      auto [it, inserted] = numbers_.try_emplace(std::make_pair(parent, parts[i]), numbers_.size() + 1);
      if (inserted) ++made;
      parent = it->second;
    }
    return made;
  }

 private:
  std::map<std::pair<size_t, std::string>, size_t> numbers_;
};

std::string archive_error(const ArsivIslevleri& arc, archive* a, const std::string& what) {
  const char* e = arc.archive_error_string(a);
  return what + (e ? std::string(": ") + e : std::string());
}
}  // namespace

Result<std::filesystem::path> arsivi_ac(int fd, const std::filesystem::path& staging, AcmaSiniri sinir,
                                        const std::function<void()>& after_entry) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return err("could not rewind the archive");
  // Declared first, so that the library is closed only after everything made with it is freed.
  auto library = arsiv_kutuphanesini_yukle();
  if (!library) return err("could not prepare the unpacker: " + library.error());
  const ArsivIslevleri& arc = library->islevler();
  std::unique_ptr<archive, decltype(arc.archive_read_free)> in(arc.archive_read_new(), arc.archive_read_free);
  std::unique_ptr<archive, decltype(arc.archive_write_free)> out(arc.archive_write_disk_new(), arc.archive_write_free);
  if (!in || !out) return err("could not prepare the unpacker");
  arc.archive_read_support_filter_gzip(in.get());
  arc.archive_read_support_format_tar(in.get());
  // Ownership is never restored; our own checks below refuse absolute paths and "..", and libarchive
  // refuses to write through any symbolic link on the way.
  arc.archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                ARCHIVE_EXTRACT_NO_OVERWRITE);
  if (arc.archive_read_open_fd(in.get(), fd, kReadBlock) != ARCHIVE_OK) {
    return err(archive_error(arc, in.get(), "the archive is not a gzip tar"));
  }
  std::string top;
  uint64_t total = 0;
  uint64_t entries = 0;
  MadeFolders folders;
  archive_entry* entry = nullptr;
  while (true) {
    const int r = arc.archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) return err(archive_error(arc, in.get(), "the archive is damaged"));
    if (++entries > sinir.max_entries) return err("the archive holds too many entries");
    const char* raw_name = arc.archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    auto parts = components(name);
    if (!parts) return err("the archive holds an unsafe path: " + name);
    if (parts->empty()) continue;  // "./" itself
    if (arc.archive_entry_hardlink(entry) != nullptr) return err("the archive holds a hard link: " + name);
    const mode_t type = arc.archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
      return err("the archive holds something other than files, folders and links: " + name);
    }
    if (top.empty()) top = (*parts)[0];
    if ((*parts)[0] != top) return err("the archive holds more than one top folder");
    if (parts->size() == 1 && type != AE_IFDIR) return err("the archive's top entry is not a folder: " + name);
    // The entry itself was counted above; the folders above it that do not exist yet count as well. A
    // folder entry only becomes known here, so that the entries below it do not count it again.
    entries += folders.record(*parts, parts->size() - 1);
    if (entries > sinir.max_entries) return err("the archive holds too many entries");
    if (type == AE_IFDIR) folders.record(*parts, parts->size());
    if (type == AE_IFLNK) {
      const char* target = arc.archive_entry_symlink(entry);
      if (!target || !link_stays_inside(*parts, target)) {
        return err("the archive holds a link that leaves its folder: " + name);
      }
    }
    arc.archive_entry_set_perm(entry, installed_mode(type, arc.archive_entry_perm(entry)));
    std::filesystem::path dest = staging;
    for (const auto& p : *parts) dest /= p;
    arc.archive_entry_set_pathname(entry, dest.c_str());
    // The cap counts logical sizes: a sparse entry of a few data bytes may still claim terabytes.
    uint64_t logical = 0;
    if (type == AE_IFREG) {
      if (!arc.archive_entry_size_is_set(entry) || arc.archive_entry_size(entry) < 0) {
        return err("the archive holds a file without a size: " + name);
      }
      logical = static_cast<uint64_t>(arc.archive_entry_size(entry));
      if (logical > sinir.max_bytes - std::min(total, sinir.max_bytes)) {
        return err("the archive unpacks to more than the allowed size");
      }
      total += logical;
    }
    if (arc.archive_write_header(out.get(), entry) != ARCHIVE_OK) {
      return err(archive_error(arc, out.get(), "could not unpack " + name));
    }
    if (type == AE_IFREG) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      while (true) {
        const int rr = arc.archive_read_data_block(in.get(), &block, &size, &offset);
        if (rr == ARCHIVE_EOF) break;
        if (rr != ARCHIVE_OK) return err(archive_error(arc, in.get(), "the archive is damaged"));
        // Data beyond the size the header declared would grow the file past what was counted.
        if (offset < 0 || static_cast<uint64_t>(offset) + size > logical) {
          return err("the archive holds more data than its entry declares: " + name);
        }
        if (arc.archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK) {
          return err(archive_error(arc, out.get(), "could not unpack " + name));
        }
      }
    }
    if (arc.archive_write_finish_entry(out.get()) != ARCHIVE_OK) {
      return err(archive_error(arc, out.get(), "could not unpack " + name));
    }
    if (after_entry) after_entry();
  }
  if (arc.archive_write_close(out.get()) != ARCHIVE_OK) return err(archive_error(arc, out.get(), "could not finish unpacking"));
  if (top.empty()) return err("the archive is empty");
  return staging / top;
}

}  // namespace lunvar
