// The archive library is in the shell only while an update is unpacked. This program links nothing that maps
// it (the update tests' fixtures write archives with it, so they live in a program of their own), which lets
// it watch the library come and go in its own memory map. The archives are packed with the system's tar.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"
#include "update/archive_library.h"
#include "update/unpack.h"

namespace lunvar {
namespace {

namespace fs = std::filesystem;

bool archive_library_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(kArsivKutuphanesi) != std::string::npos;
}

// A gzip tar of one top folder holding one file, packed by tar in `dir`.
fs::path packed_tree(const fs::path& dir) {
  fs::create_directories(dir / "src" / "lunvar-2");
  std::ofstream(dir / "src" / "lunvar-2" / "surum.txt") << "2";
  const fs::path archive = dir / "a.tar.gz";
  const std::string command = "tar -czf '" + archive.string() + "' -C '" + (dir / "src").string() + "' lunvar-2";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return archive;
}

TEST(UnpackLoading, TheArchiveLibraryIsMappedOnlyWhileAnArchiveIsUnpacked) {
  testing::TempDir dir;
  const fs::path archive = packed_tree(dir.path());
  fs::create_directories(dir.path() / "staging");
  const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(archive_library_mapped()) << kArsivKutuphanesi << " is mapped before any unpacking";
  bool mapped_meanwhile = false;
  auto top = arsivi_ac(fd, dir.path() / "staging", {}, [&] { mapped_meanwhile = mapped_meanwhile || archive_library_mapped(); });
  ::close(fd);
  ASSERT_TRUE(top.ok()) << top.error();
  std::ifstream written(*top / "surum.txt");
  std::string content;
  written >> content;
  EXPECT_EQ(content, "2");
  EXPECT_TRUE(mapped_meanwhile) << "the check does not see the library at all";
  EXPECT_FALSE(archive_library_mapped()) << kArsivKutuphanesi << " is still mapped after the unpacking";
}

TEST(UnpackLoading, ALibraryThatIsMissingOrLacksAFunctionIsAnErrorNamingIt) {
  struct Case {
    const char* library;
    const char* expected;
  };
  const Case cases[] = {
      {"libarchive-yok.so.0", "libarchive-yok.so.0 could not be loaded"},
      // A real library, but not the archive library: the first function the unpacker needs is missing.
      {"libz.so.1", "libz.so.1 has no archive_read_new"},
  };
  for (const auto& c : cases) {
    auto loaded = arsiv_kutuphanesini_yukle(c.library);
    ASSERT_FALSE(loaded.ok()) << c.library;
    EXPECT_NE(loaded.error().find(c.expected), std::string::npos) << loaded.error();
  }
}

}  // namespace
}  // namespace lunvar
