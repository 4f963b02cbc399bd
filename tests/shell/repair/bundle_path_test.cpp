// Where the bundle and its core are, seen from the shell's executable.
#include "repair/bundle_path.h"

#include <gtest/gtest.h>

namespace lunvar {
namespace {

TEST(PaketBul, ThreeFoldersUpWhenThatOneEndsInApp) {
  struct Case {
    const char* exe;
    std::optional<std::string> paket;
  };
  const Case cases[] = {
      {"/Applications/Morvena Lunvar.app/Contents/MacOS/morvena-lunvar", "/Applications/Morvena Lunvar.app"},
      {"/Volumes/Morvena Lunvar/Morvena Lunvar.app/Contents/MacOS/morvena-lunvar",
       "/Volumes/Morvena Lunvar/Morvena Lunvar.app"},
      {"/x.app/Contents/MacOS/morvena-lunvar", "/x.app"},
      {"Lunvar.app/Contents/MacOS/morvena-lunvar", "Lunvar.app"},
      {"/a/b.app/MacOS/morvena-lunvar", std::nullopt},  // two folders up is the bundle, three is not
      {"/Lunvar.App/Contents/MacOS/morvena-lunvar", std::nullopt},
      {"/Lunvar.apps/Contents/MacOS/morvena-lunvar", std::nullopt},
      {"/opt/.app/Contents/MacOS/morvena-lunvar", std::nullopt},
      {"/Contents/MacOS/morvena-lunvar", std::nullopt},  // the root has no folder above it
      {"/MacOS/morvena-lunvar", std::nullopt},
      {"morvena-lunvar", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto p = paket_bul(c.exe);
    ASSERT_EQ(p.has_value(), c.paket.has_value()) << c.exe;
    if (!p) continue;
    EXPECT_EQ(p->paket, *c.paket);
    EXPECT_EQ(p->cekirdek, *c.paket + "/Contents/MacOS/mrv-kasa-core");
  }
}

}  // namespace
}  // namespace lunvar
