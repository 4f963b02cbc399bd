// The parsing and naming rules behind the orphan cleanup and the foreign-core check, and the program path
// of a real process.
#include <unistd.h>

#include "core/process_tools.h"
#include "core_fixture.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

TEST(PidListesi, ParsesOneIdPerLine) {
  struct Case {
    const char* text;
    std::vector<uint32_t> ids;
  };
  const Case cases[] = {
      {"", {}},
      {"812\n811\n", {812, 811}},
      {"  812  \r\n\t811", {812, 811}},
      {"+812\n++811\n-5\n", {812}},              // one leading plus sign, never two, never a minus
      {"0\n1\n2\n", {2}},                        // 0 and 1 are never processes to signal
      {"812\n812\n", {812, 812}},                // duplicates are kept in order
      {"4294967295\n4294967296\n", {4294967295u}},  // unsigned 32 bits, larger ones dropped
      {"12a\nabc\n 3 4\n\n7", {7}},
  };
  for (const auto& c : cases) EXPECT_EQ(pid_listesi(c.text), c.ids) << "text: " << c.text;
}

TEST(CekirdekMi, LooksAtTheBaseNameOnly) {
  struct Case {
    const char* path;
    bool core;
  };
  const Case cases[] = {
      {"/Applications/Morvena Lunvar.app/Contents/MacOS/mrv-kasa-core", true},
      {"mrv-kasa-core", true},
      {"./mrv-kasa-core", true},
      {"/opt/mrv-kasa-core/node", false},
      {"/usr/bin/mrv-kasa-core-dev", false},
      {"mrv-kasa-cor", false},  // what a 12-character truncation would give
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cekirdek_mi(c.path), c.core) << c.path;
  EXPECT_EQ(taban_ad("/a/b/c"), "c");
  EXPECT_EQ(taban_ad("/a/b/"), "");
  EXPECT_EQ(taban_ad("abc"), "abc");
}

TEST(ProgramYolu, GivesTheFullPathOfARunningProgram) {
  CoreStateReset reset;
  // The test program itself: the proc link gives its path, with the slash the foreign-core check needs.
  const std::string self = program_yolu(static_cast<uint32_t>(::getpid()));
  EXPECT_EQ(self, fs::read_symlink("/proc/self/exe").string());

  // Without the proc folder the path comes from ps, which on Linux knows only the short name.
  auto tools = varsayilan_araclar();
  tools.proc_kok.clear();
  testing_only::surec_araclarini_ayarla(tools);
  const std::string kisa = program_yolu(static_cast<uint32_t>(::getpid()));
  EXPECT_FALSE(kisa.empty());
  EXPECT_EQ(kisa.find('/'), std::string::npos);
  EXPECT_TRUE(fs::read_symlink("/proc/self/exe").filename().string().starts_with(kisa));
}

TEST(ProgramYolu, AMissingToolGivesEmptyText) {
  CoreStateReset reset;
  testing_only::surec_araclarini_ayarla({"/nonexistent/lsof", "/nonexistent/ps", "/nonexistent/kill", "/nonexistent/pkill", {}});
  EXPECT_EQ(program_yolu(static_cast<uint32_t>(::getpid())), "");
  EXPECT_EQ(ps_alani(static_cast<uint32_t>(::getpid()), "ppid"), "");
  EXPECT_TRUE(port_dinleyenleri(8791).empty());
}

TEST(PortDinleyenleri, FindsTheListeningProcess) {
  Listener l;
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(port_dinleyenleri(l.port()), std::vector<uint32_t>{static_cast<uint32_t>(::getpid())});
  l.close();
  EXPECT_TRUE(port_dinleyenleri(l.port()).empty());
}

}  // namespace
}  // namespace lunvar
