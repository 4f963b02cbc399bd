/*
 * Exercises installing an update archive over an existing installation, from the tar entries
 * through to the final clean-up. Entries become a gzip tar that is unpacked into a staging folder
 * beside the installation, checked, and exchanged with the live tree, after which the old tree
 * sits in staging until the new version is proved. Refusal cases compare directory listings taken
 * before and after, look for leftovers beside the installation, and use a hook flag to show that
 * the step before the swap was not reached. Unpacking limits, the folder exchange and the
 * derivation of the layout from the executable's path are also tested on their own, without the
 * fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "update/cleanup.h"
#include "update/install.h"
#include "update/unpack.h"
#include "update/layout.h"
#include "update/swap.h"
#include "installation_fixture.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::TarEntry;
using testing::TempDir;
namespace fs = std::filesystem;

// Narrows the fixture's install() to what these tests need: instead of a callback, the caller
// passes a flag that is set when the hook before the swap runs.
class Install : public testing::InstallationFixture {
 protected:
  // This overload hides the base one, hence the qualified call inside. The pointer is captured by
  // value and may be null, in which case the hook does nothing; when given, the flag must outlive
  // the call.
  Result<fs::path> install(const std::vector<TarEntry>& entries, bool* hook_ran = nullptr) {
    return InstallationFixture::install(entries, [hook_ran] { if (hook_ran) *hook_ran = true; });
  }
};

// `tree` with its marker naming `extra` top-level entries as well.
std::vector<TarEntry> owning(std::vector<TarEntry> tree, const std::vector<std::string>& extra) {
  // A top-level name that the marker does not list makes the install refuse the tree, so a test
  // that adds such entries has to rewrite the marker too. Names below a listed folder need no
  // mention.
  auto names = testing::owned_names();
  names.insert(names.end(), extra.begin(), extra.end());
  for (auto& e : tree) {
    if (e.path.ends_with(std::string("/") + testing::kMarker)) e.content = isaret_metni(names);
  }
  return tree;
}

// Uses lstat, so a symlink is reported itself and not its target. The 07777 mask keeps the setuid,
// setgid and sticky bits, so a surviving setuid bit would show as 04755 and not pass for 0755. A
// missing path gives 0, which matches none of the modes expected here.
mode_t mode_of(const fs::path& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Follows one successful update through its whole life: the new tree goes live with its links
// intact, the old tree is held in staging, an ordinary clean-up spares it, and only kanitlandi()
// removes it.
TEST_F(Install, SwapsInTheNewTreeAndKeepsTheOldOneUntilTheNewVersionHasProvedItself) {
  bool hook = false;
  auto tree = testing::install_tree("lunvar-1.2.176", kShell, "yeni");
  tree.push_back({"lunvar-1.2.176/lib", TarEntry::Dir, "", 0755});
  tree.push_back({"lunvar-1.2.176/lib/libx.so.1", TarEntry::File, "kutuphane", 0644});
  tree.push_back({"lunvar-1.2.176/lib/libx.so", TarEntry::Symlink, "libx.so.1"});
  tree.push_back({"lunvar-1.2.176/resources/lib", TarEntry::Symlink, "../lib"});
  tree.push_back({"lunvar-1.2.176/setuid-olmasin", TarEntry::File, "x", 04755});
  // Both `lib` and `setuid-olmasin` are new at the top level and so must be named in the marker;
  // `resources/lib` lies under a folder that is already owned.
  auto staging = install(owning(tree, {"lib", "setuid-olmasin"}), &hook);
  ASSERT_TRUE(staging.ok()) << staging.error();
  EXPECT_TRUE(hook);
  const auto now = testing::tree_listing(installation);
  // Asserted before the lookups below because at() throws on a missing key, which would hide the
  // listing printed here.
  ASSERT_TRUE(now.contains("resources/surum.txt") && now.contains("lib/libx.so")) << ::testing::PrintToString(now);
  EXPECT_EQ(now.at("resources/surum.txt"), "yeni");
  EXPECT_EQ(now.at("lib/libx.so"), "-> libx.so.1");
  EXPECT_EQ(mode_of(installation / "setuid-olmasin"), 0755u);
  // The old tree waits in this install's staging folder beside the installation.
  auto left = leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(dir.path() / left[0], *staging);
  EXPECT_TRUE(left[0].starts_with(".lunvar.guncelleme-")) << left[0];
  // The exchange puts the old tree where the unpacked one stood, so it now carries the archive's
  // top folder name although its contents are the old version's.
  EXPECT_EQ(testing::tree_listing(*staging / "lunvar-1.2.176"), before);
  // A start that has not proved itself yet (its core has not answered) keeps it…
  const TemizlikSonucu t = testing::clean_up(yer);
  EXPECT_TRUE(t.kanit_bekleniyor);
  EXPECT_TRUE(t.hatalar.empty()) << ::testing::PrintToString(t.hatalar);
  EXPECT_EQ(leftovers().size(), 1u);
  // …and the proof removes it.
  EXPECT_TRUE(kanitlandi(yer).empty());
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni");
}

// Group and other write bits are dropped and a folder gains its owner's write bit: 0777 becomes
// 0755, 0666 becomes 0644, and the 0555 folder becomes 0755.
TEST_F(Install, ModesAreMaskedToTheInstallationsOwnAndFoldersStayRemovable) {
  auto tree = testing::install_tree("yeni", kShell, "yeni");
  for (auto& e : tree) {
    if (e.path == "yeni/mrv-kasa-core") e.mode = 0777;         // world-writable program
    if (e.path == "yeni/resources") e.mode = 0555;             // a folder its owner may not write
    if (e.path == "yeni/resources/surum.txt") e.mode = 0666;
  }
  auto staging = install(tree);
  ASSERT_TRUE(staging.ok()) << staging.error();
  EXPECT_EQ(mode_of(installation / "mrv-kasa-core"), 0755u);
  EXPECT_EQ(mode_of(installation / "resources"), 0755u);
  EXPECT_EQ(mode_of(installation / "resources" / "surum.txt"), 0644u);
  // The old tree's 0555 folder does not stop the clean-up either.
  fs::permissions(*staging / "yeni" / "resources", fs::perms(0555));
  // An ordinary user cannot delete entries from a folder without write permission on it, so the
  // removal has to cope with the 0555 folder set just above.
  EXPECT_TRUE(kanitlandi(yer).empty());
  EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());
}

TEST_F(Install, AFolderTheProductDidNotMakeIsNeverSwapped) {
  struct Row {
    const char* name;
    std::function<void()> make;
    const char* error;
  } rows[] = {
      {"a user's file beside the programs", [&] { testing::spit(installation / "tez.odt", "kullanıcının"); },
       "not Morvena Lunvar's (tez.odt)"},
      {"a user's folder beside the programs", [&] { testing::spit(installation / "Belgeler" / "a.txt", "x"); },
       "not Morvena Lunvar's (Belgeler)"},
      {"no marker (programs copied into ~/bin)", [&] { fs::remove(installation / testing::kMarker); },
       "not a Morvena Lunvar installation folder"},
      {"a marker of some other kind", [&] { testing::spit(installation / testing::kMarker, "başka bir şey\n"); },
       "not a Morvena Lunvar installation folder"},
  };
  // The order matters: rebuild a clean installation, spoil it with the row's make(), then take the
  // listing. The fixture's `before` cannot serve here because make() has already changed the tree.
  for (const auto& r : rows) {
    fs::remove_all(installation);
    testing::make_installation(installation, kShell, "eski");
    r.make();
    const auto mine = testing::tree_listing(installation);
    bool hook = false;
    // The archive is a complete, acceptable one, so a refusal can only come from the state of the
    // installed folder.
    auto s = install(testing::install_tree("yeni", kShell, "yeni"), &hook);
    ASSERT_FALSE(s.ok()) << r.name;
    EXPECT_NE(s.error().find(r.error), std::string::npos) << r.name << ": " << s.error();
    EXPECT_FALSE(hook) << r.name;
    EXPECT_EQ(testing::tree_listing(installation), mine) << r.name;
    EXPECT_TRUE(leftovers().empty()) << r.name;
  }
}

TEST_F(Install, CleanUpLeavesWhatCarriesNoMarkAndReportsIt) {
  // A folder named like a staging folder that holds someone's files, not an installation.
  const fs::path foreign = dir.path() / ".lunvar.guncelleme-baskasinin";
  testing::spit(foreign / "ev" / "odev.txt", "sakla");
  const TemizlikSonucu t = testing::clean_up(yer);
  EXPECT_EQ(testing::slurp(foreign / "ev" / "odev.txt"), "sakla");
  // Exactly one report is expected, since the foreign folder is the only thing beside the
  // installation; the fixture's own tree must not add another.
  ASSERT_EQ(t.hatalar.size(), 1u);
  EXPECT_NE(t.hatalar[0].find("left alone"), std::string::npos) << t.hatalar[0];
}

// Unpacks `entries` as a gzip tar into a fresh staging folder under `dir`.
Result<fs::path> unpack(const TempDir& dir, const std::vector<TarEntry>& entries, AcmaSiniri caps) {
  // Archive and staging paths are fixed within `dir`, so staging is wiped on each call; otherwise
  // one table row would unpack on top of the previous row's files.
  const fs::path archive = dir.path() / "a.tar.gz";
  testing::write_tar_gz(archive, entries);
  const fs::path staging = dir.path() / "s";
  fs::remove_all(staging);
  fs::create_directories(staging);
  const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  auto top = arsivi_ac(fd, staging, caps);
  ::close(fd);
  // On success this is the archive's top folder inside staging, not staging itself, which is why
  // callers look for `a` directly beneath it.
  return top;
}

TEST(Unpack, TheCapCountsLogicalSizesAndDataStaysWithinItsEntry) {
  TempDir dir;
  constexpr uint64_t kCap = 1024 * 1024;
  // Half the cap plus one byte: 524289 each. One file fits under 1048576, while two add up to
  // 1048578 and pass it by two, although each stores only a single byte of data.
  const uint64_t each = kCap / 2 + 1;
  struct Row {
    const char* name;
    std::vector<TarEntry> entries;
    const char* error;  // nullptr: unpacks
  } rows[] = {
      {"sparse files whose logical sizes pass the cap",
       {{"t", TarEntry::Dir, "", 0755}, {"t/a", TarEntry::File, "x", 0644, each}, {"t/b", TarEntry::File, "y", 0644, each}},
       "more than the allowed size"},
      {"one sparse file within the cap", {{"t", TarEntry::Dir, "", 0755}, {"t/a", TarEntry::File, "x", 0644, each}}, nullptr},
  };
  for (const auto& r : rows) {
    // An allowance of 100 entries keeps the entry limit out of play, so only the size limit can
    // refuse a row.
    auto top = unpack(dir, r.entries, AcmaSiniri{kCap, 100});
    if (r.error == nullptr) {
      ASSERT_TRUE(top.ok()) << r.name << ": " << top.error();
      EXPECT_EQ(fs::file_size(*top / "a"), each) << r.name;
    } else {
      ASSERT_FALSE(top.ok()) << r.name;
      EXPECT_NE(top.error().find(r.error), std::string::npos) << r.name << ": " << top.error();
    }
  }
}

// Folders named only on the way to an entry are made on the disk all the same, so they count against the
// entry cap; a folder is counted once, whether it has an entry of its own or not.
TEST(Unpack, TheEntryCapCountsEveryFolderMadeOnTheWay) {
  TempDir dir;
  // The limit itself is still allowed. `t/a/b/c/f` makes t, a, b, c and f, five in all, and is
  // refused; `t/a/b/f` makes four and passes. The two `t/a/.../f` files need t, a, x, y and two
  // files, six. The dotted spelling comes to t, a, f and g, four, only if both spellings count as
  // the same folders.
  constexpr uint64_t kMaxEntries = 4;
  struct Row {
    const char* name;
    std::vector<TarEntry> entries;
    bool unpacks;
  } rows[] = {
      {"one file under four folders without entries", {{"t/a/b/c/f", TarEntry::File, "x"}}, false},
      {"one file under three folders without entries", {{"t/a/b/f", TarEntry::File, "x"}}, true},
      {"many files under folders that differ at the bottom",
       {{"t/a/x/f", TarEntry::File, "x"}, {"t/a/y/f", TarEntry::File, "x"}}, false},
      {"a folder entry and files below it",
       {{"t", TarEntry::Dir, "", 0755}, {"t/f", TarEntry::File, "x"}, {"t/g", TarEntry::File, "x"}}, true},
      {"folders spelt with dots and doubled slashes are the same folder",
       {{"t/a/f", TarEntry::File, "x"}, {"./t//a/./g", TarEntry::File, "x"}}, true},
  };
  for (const auto& r : rows) {
    auto top = unpack(dir, r.entries, AcmaSiniri{.max_entries = kMaxEntries});
    if (r.unpacks) {
      EXPECT_TRUE(top.ok()) << r.name << ": " << top.error();
    } else {
      ASSERT_FALSE(top.ok()) << r.name;
      EXPECT_NE(top.error().find("too many entries"), std::string::npos) << r.name << ": " << top.error();
    }
  }
}

// Each row departs from an acceptable archive in one respect, or replaces it outright, and names
// the message expected for it. For the link that climbs after descending, `a/../../../b` read from
// `yeni/resources` goes down to a, back to resources, up to yeni, then up to staging, so it ends
// outside the archive's top folder.
TEST_F(Install, RefusalTableLeavesTheInstallationUntouched) {
  // Extra entries go after the complete valid tree, so whatever is refused is the addition and not
  // something lacking.
  auto good = [](std::vector<TarEntry> extra) {
    auto t = testing::install_tree("yeni", kShell, "yeni");
    t.insert(t.end(), extra.begin(), extra.end());
    return t;
  };
  auto without = [&](const std::string& path) {
    auto t = testing::install_tree("yeni", kShell, "yeni");
    std::erase_if(t, [&](const TarEntry& e) { return e.path == path; });
    return t;
  };
  auto not_executable = [](const std::string& path) {
    auto t = testing::install_tree("yeni", kShell, "yeni");
    for (auto& e : t) {
      if (e.path == path) e.mode = 0644;
    }
    return t;
  };
  struct Row {
    const char* name;
    std::vector<TarEntry> entries;
    const char* error;
  } rows[] = {
      {"entry with ../", good({{"yeni/../../kacak", TarEntry::File, "x"}}), "unsafe path"},
      {"entry that climbs at the start", good({{"../kacak", TarEntry::File, "x"}}), "unsafe path"},
      {"absolute path", good({{"/tmp/lunvar-kacak", TarEntry::File, "x"}}), "unsafe path"},
      {"symlink escaping the staging folder", good({{"yeni/kacis", TarEntry::Symlink, "../../.."}}),
       "leaves its folder"},
      {"absolute symlink", good({{"yeni/etc", TarEntry::Symlink, "/etc"}}), "leaves its folder"},
      {"symlink climbing after descending", good({{"yeni/resources/x", TarEntry::Symlink, "a/../../../b"}}),
       "leaves its folder"},
      {"write through a symlink", good({{"yeni/tmp", TarEntry::Symlink, "resources"}, {"yeni/tmp/x", TarEntry::File, "x"}}),
       "could not unpack"},
      {"hard link", good({{"yeni/hl", TarEntry::Hardlink, "yeni/mrv-kasa-core"}}), "hard link"},
      {"device file", good({{"yeni/null", TarEntry::CharDevice}}), "other than files"},
      {"named pipe", good({{"yeni/fifo", TarEntry::Fifo}}), "other than files"},
      {"two top folders", good({{"ikinci", TarEntry::Dir, "", 0755}}), "more than one top folder"},
      {"a file at the top", {{kShell, TarEntry::File, "x", 0755}}, "not a folder"},
      {"missing core", without("yeni/mrv-kasa-core"), "has no program mrv-kasa-core"},
      {"missing entry program", without(std::string("yeni/") + kShell), "has no program morvena-lunvar"},
      {"missing shell program", without("yeni/morvena-lunvar-kabuk"), "has no program morvena-lunvar-kabuk"},
      {"missing transfer helper", without("yeni/morvena-lunvar-aktarim"), "has no program morvena-lunvar-aktarim"},
      {"entry program a folder", [&] {
         auto t = without(std::string("yeni/") + kShell);
         // The folder has mode 0755, so a check of the execute bits alone would accept it; the
         // entry's type has to be looked at as well.
         t.push_back({std::string("yeni/") + kShell, TarEntry::Dir, "", 0755});
         return t;
       }(), "program morvena-lunvar is not a file"},
      {"core not executable", not_executable("yeni/mrv-kasa-core"), "program mrv-kasa-core is not executable"},
      {"transfer helper not executable", not_executable("yeni/morvena-lunvar-aktarim"),
       "program morvena-lunvar-aktarim is not executable"},
      {"no marker", without(std::string("yeni/") + testing::kMarker), "not a Morvena Lunvar installation folder"},
      {"a file the marker does not name", good({{"yeni/fazla", TarEntry::File, "x"}}), "not Morvena Lunvar's (fazla)"},
      {"empty archive", {}, "empty"},
  };
  // The installation is not rebuilt between rows: every refusal must leave it equal to `before`,
  // which is also what the next row starts from.
  for (const auto& r : rows) {
    bool hook = false;
    const auto s = install(r.entries, &hook);
    ASSERT_FALSE(s.ok()) << r.name;
    EXPECT_NE(s.error().find(r.error), std::string::npos) << r.name << ": " << s.error();
    EXPECT_FALSE(hook) << r.name << ": the cores must not be stopped for a refused archive";
    EXPECT_EQ(testing::tree_listing(installation), before) << r.name;
    EXPECT_TRUE(leftovers().empty()) << r.name;
  }
  // leftovers() sees only the folder that holds the installation, so the absolute target and the
  // level above the temporary folder are checked separately.
  EXPECT_FALSE(fs::exists("/tmp/lunvar-kacak"));
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "kacak"));
}

TEST_F(Install, RefusesWhatIsNotAGzipTar) {
  const fs::path junk = dir.path() / "junk";
  testing::spit(junk, "<html>Bakımdayız</html>");
  const int fd = ::open(junk.c_str(), O_RDONLY | O_CLOEXEC);
  // Calls the installer directly because the fixture's install() would first write a real archive
  // from entries.
  auto s = guncellemeyi_kur(fd, yer, "1.2.176", {});
  ::close(fd);
  // Removed before the checks, since leftovers() would otherwise count this file as something left
  // beside the installation.
  fs::remove(junk);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_TRUE(leftovers().empty());
}

// After the exchange both names still exist with their contents traded. When one side is missing
// the call must fail and change nothing, so `a` still holds the "B" it got from the first
// exchange.
TEST(Swap, ExchangesTwoFoldersInOneStep) {
  TempDir dir;
  testing::spit(dir.path() / "a" / "f", "A");
  testing::spit(dir.path() / "b" / "f", "B");
  ASSERT_TRUE(agaclari_degistir(dir.path() / "a", dir.path() / "b").ok());
  EXPECT_EQ(testing::slurp(dir.path() / "a" / "f"), "B");
  EXPECT_EQ(testing::slurp(dir.path() / "b" / "f"), "A");
  EXPECT_FALSE(agaclari_degistir(dir.path() / "a", dir.path() / "yok").ok());
  EXPECT_EQ(testing::slurp(dir.path() / "a" / "f"), "B");
}

// The folder is the executable's parent and the program names are relative to it. An executable
// directly under the root, or a bare name with no folder, is refused, so neither `/` nor an
// unstated folder can become the tree that gets swapped.
TEST(Layout, LinuxInstallationIsTheExecutablesFolder) {
  auto y = kurulum_yeri("/opt/lunvar/morvena-lunvar");
  ASSERT_TRUE(y.ok());
  EXPECT_EQ(y->folder, "/opt/lunvar");
  EXPECT_EQ(y->programs, (std::vector<fs::path>{"morvena-lunvar", "morvena-lunvar-kabuk", "mrv-kasa-core",
                                                "morvena-lunvar-aktarim"}));
  EXPECT_EQ(y->marker, ".lunvar-kurulum");
  EXPECT_FALSE(kurulum_yeri("/morvena-lunvar").ok());
  EXPECT_FALSE(kurulum_yeri("morvena-lunvar").ok());
}

}  // namespace
}  // namespace lunvar
