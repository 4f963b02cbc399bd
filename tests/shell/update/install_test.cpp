#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "update/install.h"
#include "update/layout.h"
#include "update/swap.h"
#include "installation_fixture.h"
#include "update_fixtures.h"

namespace lunvar {
namespace {

using testing::TarEntry;
using testing::TempDir;
namespace fs = std::filesystem;

class Install : public testing::InstallationFixture {
 protected:
  Status install(const std::vector<TarEntry>& entries, bool* hook_ran = nullptr) {
    return InstallationFixture::install(entries, [hook_ran] { if (hook_ran) *hook_ran = true; });
  }
};

TEST_F(Install, SwapsInTheNewTreeAndKeepsTheOldOneUntilTheNextStart) {
  bool hook = false;
  auto tree = testing::install_tree("lunvar-1.2.176", kShell, "yeni");
  tree.push_back({"lunvar-1.2.176/lib", TarEntry::Dir, "", 0755});
  tree.push_back({"lunvar-1.2.176/lib/libx.so.1", TarEntry::File, "kutuphane", 0644});
  tree.push_back({"lunvar-1.2.176/lib/libx.so", TarEntry::Symlink, "libx.so.1"});
  tree.push_back({"lunvar-1.2.176/resources/lib", TarEntry::Symlink, "../lib"});
  tree.push_back({"lunvar-1.2.176/setuid-olmasin", TarEntry::File, "x", 04755});
  ASSERT_TRUE(install(tree, &hook).ok());
  EXPECT_TRUE(hook);
  const auto now = testing::tree_listing(installation);
  ASSERT_TRUE(now.contains("resources/surum.txt") && now.contains("lib/libx.so")) << ::testing::PrintToString(now);
  EXPECT_EQ(now.at("resources/surum.txt"), "yeni");
  EXPECT_EQ(now.at("lib/libx.so"), "-> libx.so.1");
  struct stat st{};
  ASSERT_EQ(::stat((installation / "setuid-olmasin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07000, 0u);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  // The old tree waits in its staging folder beside the installation.
  auto left = leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".lunvar.guncelleme-")) << left[0];
  EXPECT_EQ(testing::tree_listing(dir.path() / left[0] / "lunvar-1.2.176"), before);
  // The next start removes it.
  eski_kurulumlari_temizle(yer);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(testing::tree_listing(installation).at("resources/surum.txt"), "yeni");
}

TEST_F(Install, RefusalTableLeavesTheInstallationUntouched) {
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
      {"missing core", without("yeni/mrv-kasa-core"), "no core executable"},
      {"missing shell", without(std::string("yeni/") + kShell), "no shell executable"},
      {"core not executable",
       [&] {
         auto t = testing::install_tree("yeni", kShell, "yeni");
         for (auto& e : t) if (e.path == "yeni/mrv-kasa-core") e.mode = 0644;
         return t;
       }(),
       "core executable is not executable"},
      {"empty archive", {}, "empty"},
  };
  for (const auto& r : rows) {
    bool hook = false;
    const Status s = install(r.entries, &hook);
    ASSERT_FALSE(s.ok()) << r.name;
    EXPECT_NE(s.error().find(r.error), std::string::npos) << r.name << ": " << s.error();
    EXPECT_FALSE(hook) << r.name << ": the cores must not be stopped for a refused archive";
    EXPECT_EQ(testing::tree_listing(installation), before) << r.name;
    EXPECT_TRUE(leftovers().empty()) << r.name;
  }
  EXPECT_FALSE(fs::exists("/tmp/lunvar-kacak"));
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "kacak"));
}

TEST_F(Install, RefusesWhatIsNotAGzipTar) {
  const fs::path junk = dir.path() / "junk";
  testing::spit(junk, "<html>Bakımdayız</html>");
  const int fd = ::open(junk.c_str(), O_RDONLY | O_CLOEXEC);
  auto s = guncellemeyi_kur(fd, yer, {});
  ::close(fd);
  fs::remove(junk);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_TRUE(leftovers().empty());
}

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

TEST(Layout, LinuxInstallationIsTheExecutablesFolder) {
  auto y = kurulum_yeri("/opt/lunvar/morvena-lunvar");
  ASSERT_TRUE(y.ok());
  EXPECT_EQ(y->folder, "/opt/lunvar");
  EXPECT_EQ(y->shell, "morvena-lunvar");
  EXPECT_EQ(y->core, "mrv-kasa-core");
  EXPECT_FALSE(kurulum_yeri("/morvena-lunvar").ok());
  EXPECT_FALSE(kurulum_yeri("morvena-lunvar").ok());
}

}  // namespace
}  // namespace lunvar
