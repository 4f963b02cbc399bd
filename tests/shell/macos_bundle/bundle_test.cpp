// The macOS bundle as scripts/pack-macos.sh assembles it from this build's programs, with the bundle repair
// that runs at every start run against it (fake xattr and codesign): the two must agree on the layout, the
// execute bits and the core beside the shell, so that the repair finds nothing to note.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "repair/bundle_fixture.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

const fs::path kBuildDir = fs::path(LUNVAR_SHELL_PATH).parent_path().parent_path();

// Packs the bundle into `folder`; the script's exit status.
int pack(const fs::path& folder) {
  const std::string command = "BUILD_DIR=" + tirnakla(kBuildDir.string()) + " bash " +
                              tirnakla((fs::path(LUNVAR_SOURCE_DIR) / "scripts" / "pack-macos.sh").string()) + " " +
                              tirnakla(folder.string()) + " >/dev/null";
  return std::system(command.c_str());  // NOLINT(concurrency-mt-unsafe,cert-env33-c): the test's own script
}

class MacosBundle : public ::testing::Test {
 protected:
  MacosBundle() : app(clock, launcher) {
    if (pack(tmp.path() / "Applications") != 0) ADD_FAILURE() << "pack-macos.sh failed";
  }
  fs::path paket() const { return tmp.path() / "Applications" / kPaketAdi; }

  CoreStateReset core_reset;
  RepairReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
};

TEST_F(MacosBundle, HoldsEveryProgramRunnableWithTheCoreBesideTheShell) {
  const fs::path macos = paket() / "Contents" / "MacOS";
  std::vector<std::string> programs = {"morvena-lunvar", "morvena-lunvar-kabuk", "mrv-kasa-core"};
#ifdef LUNVAR_AKTARIM_PATH
  programs.emplace_back("morvena-lunvar-aktarim");
#endif
  for (const auto& p : programs) {
    SCOPED_TRACE(p);
    const auto st = fs::symlink_status(macos / p);
    EXPECT_EQ(st.type(), fs::file_type::regular);  // copied, never a link out of the bundle
    EXPECT_EQ(st.permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
  }
  const std::string plist = dosya_oku(paket() / "Contents" / "Info.plist");
  for (const char* wanted : {"<key>CFBundleIdentifier</key><string>com.morvenaai.lunvar</string>",
                             "<key>CFBundleExecutable</key><string>morvena-lunvar</string>",
                             "<key>LSUIElement</key><true/>", "<key>LSMinimumSystemVersion</key>",
                             "<key>NSAllowsLocalNetworking</key><true/>"}) {
    EXPECT_NE(plist.find(wanted), std::string::npos) << wanted;
  }
  const std::string icon = dosya_oku(paket() / "Contents" / "Resources" / "icon.icns");
  EXPECT_EQ(icon.substr(0, 4), "icns");
  EXPECT_EQ(dosya_oku(paket() / "Contents" / "Resources" / "lunvar-kurulum"),
            "morvena-lunvar kurulum klasörü\nContents\n");
  EXPECT_NE(pack(tmp.path() / "Applications"), 0) << "a second pack over the bundle must be refused";
}

TEST_F(MacosBundle, TheRepairAtStartFindsNothingToNoteInIt) {
  const fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin);
  const fs::path kayit = tmp.path() / "calls";
  arac_yaz(bin, "xattr", {}, kayit);  // no quarantine attribute
  arac_yaz(bin, "codesign", {{"-dv", {0, "", "Signature=adhoc\n"}}, {"--verify", {0, "", ""}}}, kayit);
  app.executable = paket() / "Contents" / "MacOS" / "morvena-lunvar";
  OnarimAyarlari a = varsayilan_onarim_ayarlari();
  a.birimler = (tmp.path() / "Volumes").string() + "/";
  testing_only::onarim_ayarla(a);
  LogFile log(tmp.path() / "kabuk.log");
  {
    EnvVar path("PATH", bin.string());
    macos_onar(app);
  }
  const std::string core = (paket() / "Contents" / "MacOS" / "mrv-kasa-core").string();
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"[mac] paket: " + paket().string(), "[mac] karantina işareti yok.",
                                                      "[mac] çekirdek imzası geçerli."}));
  EXPECT_EQ(mac_not(), "");
  // The repair looked at the bundle's own core, found it runnable, and changed nothing.
  EXPECT_EQ(satirlar(dosya_oku(kayit)),
            (std::vector<std::string>{"xattr [-p] [com.apple.quarantine] [" + core + "] (çalıştırılabilir)",
                                      "codesign [-dv] [--verbose=2] [" + paket().string() + "]",
                                      "codesign [--verify] [--no-strict] [" + core + "]"}));
}

}  // namespace
}  // namespace lunvar
