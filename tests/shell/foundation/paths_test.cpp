/*
 * Checks how the data folder is chosen from two environment values, how invalid UTF-8 is replaced,
 * how a child program's output and outcome are reported, and that the webview folder is created.
 */
#include "paths/paths.h"

#include <gtest/gtest.h>

#include "paths/kabuk_ciktisi.h"
#include "temp_home.h"

namespace lunvar {
namespace {

TEST(DirsKok, PrefersUserProfileThenHomeAndSkipsInvalidText) {
  struct Case {
    // A null pointer stands for a variable that is not set, which differs from one set to empty
    // text.
    const char* userprofile;
    const char* home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"C:\\Users\\av", "/home/av", "C:\\Users\\av/.morvena-lunvar"},
      {nullptr, "/home/av", "/home/av/.morvena-lunvar"},
      {"\xFF\xFE", "/home/av", "/home/av/.morvena-lunvar"},
      {nullptr, "/home/\xC3", ".morvena-lunvar"},
      {nullptr, nullptr, ".morvena-lunvar"},
      {"", "/home/av", ".morvena-lunvar"},  // set and valid, though empty: relative
  };
  for (const auto& c : cases) EXPECT_EQ(dirs_kok_from(c.userprofile, c.home).string(), c.expected);
}

TEST(Utf8Lossy, ReplacesEveryInvalidSequence) {
  EXPECT_EQ(utf8_lossy("ağ\xFFx\xC3"), "ağ\xEF\xBF\xBDx\xEF\xBF\xBD");
  // One replacement per byte: 0xED may not be followed by 0xA0, so the three bytes cannot form one
  // sequence and each is replaced alone.
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate is not text
  EXPECT_TRUE(valid_utf8("Çıkış"));
}

TEST(KabukCiktisi, ReturnsStandardOutputThenStandardErrorAndTheOutcome) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string text;
  };
  // Success follows the exit status, not the presence of error output. Text written before a
  // failing exit or a kill is still returned. In the last row "sh" becomes $0 and the text with
  // the semicolon becomes $1, so it is printed and not run.
  const std::vector<Case> cases = {
      {{"-c", "printf out; printf err >&2; printf 2 >&2"}, true, "outerr2"},
      {{"-c", "printf a; exit 3"}, false, "a"},
      {{"-c", "printf yarim; kill -9 $$"}, false, "yarim"},
      {{"-c", "printf '\\377'"}, true, "\xEF\xBF\xBD"},
      {{"-c", "printf \"$1\"", "sh", "a b; echo c"}, true, "a b; echo c"},  // arguments are never interpreted
  };
  for (const auto& c : cases) {
    auto [ok, text] = kabuk_ciktisi("/bin/sh", c.args);
    EXPECT_EQ(ok, c.ok) << c.args[1];
    EXPECT_EQ(text, c.text) << c.args[1];
  }
}

TEST(KabukCiktisi, AProgramThatCannotStartSaysSo) {
  auto [ok, text] = kabuk_ciktisi("/yok/boyle-bir-arac", {});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(text.starts_with("çalıştırılamadı: ")) << text;
  // Longer than the prefix alone, so a reason must follow it.
  EXPECT_GT(text.size(), std::string("çalıştırılamadı: ").size());
}

TEST(WebviewVeriDizini, CreatesTheProfilesWebviewFolder) {
  testing::TempHome home;
  const auto dir = webview_veri_dizini();
  EXPECT_EQ(dir, home.root() / "webview");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

}  // namespace
}  // namespace lunvar
