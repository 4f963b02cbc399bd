// Update archives from arbitrary bytes, unpacked into a staging folder. Whatever the archive holds, nothing
// lands outside the staging folder, links inside it stay inside, and the size and entry caps hold.
// The entry cap counts everything made in the staging folder, folders named only on the way to an entry
// included.
// Input: a gzip tar as is, or anything else, which is gzipped first so that the fuzzer works on the tar.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "update/archive_library.h"
#include "update/unpack.h"

namespace fs = std::filesystem;

namespace {
constexpr lunvar::AcmaSiniri kCaps{.max_bytes = 64 * 1024, .max_entries = 64};
constexpr int kGzipWindow = 15 + 16;  // zlib's way of asking for a gzip header

std::string gzip(std::string_view raw) {
  z_stream z{};
  std::string out(deflateBound(&z, raw.size()) + 64, '\0');
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));  // NOLINT: zlib's input is not const
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast): zlib's byte type
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Every name under `root`, without following links.
std::vector<fs::path> everything_under(const fs::path& root) {
  std::vector<fs::path> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    out.push_back(it->path());
  }
  return out;
}

bool lexically_inside(const fs::path& path, const fs::path& folder) {
  const auto rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

// The archive library stays loaded for the whole run: the unpacker would otherwise load and unload it for
// every input, and a library that cannot be loaded would let every input pass without being unpacked.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  static const auto kept = lunvar::arsiv_kutuphanesini_yukle();
  fuzz::require(kept.ok(), "the archive library loads");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  const bool gzipped = input.size() >= 2 && input[0] == '\x1f' && input[1] == '\x8b';
  const std::string archive = gzipped ? std::string(input) : gzip(input);

  // root/archive, root/a/b/staging: a path that climbs out of the staging folder lands in root first.
  const fs::path root = fuzz::private_folder() / "run";
  fs::remove_all(root);
  const fs::path staging = root / "a" / "b" / "staging";
  fs::create_directories(staging);
  const fs::path file = root / "archive";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fuzz::require(fd >= 0, "the archive file can be written");
  fuzz::require(::write(fd, archive.data(), archive.size()) == static_cast<ssize_t>(archive.size()),
                "the archive file is written whole");

  const auto top = lunvar::arsivi_ac(fd, staging, kCaps);
  ::close(fd);

  uint64_t bytes = 0;
  uint64_t entries = 0;
  for (const auto& p : everything_under(root)) {
    if (p == file || p == root / "a" || p == root / "a" / "b" || p == staging) continue;
    fuzz::require(lexically_inside(p, staging), "nothing is written outside the staging folder");
    const auto st = fs::symlink_status(p);
    ++entries;
    if (fs::is_regular_file(st)) bytes += fs::file_size(p);
    if (fs::is_symlink(st)) {
      const fs::path own_top = staging / *p.lexically_relative(staging).begin();
      fuzz::require(lexically_inside(p.parent_path() / fs::read_symlink(p), own_top),
                    "a link stays inside its top folder");
    }
  }
  fuzz::require(bytes <= kCaps.max_bytes, "the size cap holds");
  fuzz::require(entries <= kCaps.max_entries, "the entry cap holds");
  if (top) {
    fuzz::require(top->parent_path() == staging, "the answer is the top folder in the staging folder");
    fuzz::require(fs::is_directory(fs::symlink_status(*top)), "the top folder is a real folder");
  }
  fs::remove_all(root);
  return 0;
}
