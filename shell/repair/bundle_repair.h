#pragma once
// Checks and repairs the installed application bundle at every start, before the first core launch: where
// it runs from (the system's translocated copy, the downloaded disk image), the core file's execute
// permission, the quarantine attribute and the core's ad-hoc signature. What it finds goes to the shell log;
// what the user has to act on goes to MAC_NOT (repair/mac_not.h). Nothing it finds stops the start-up.
#include <string>

namespace lunvar {

class AppHandle;

// What the repair depends on besides the bundle itself.
struct OnarimAyarlari {
  std::string xattr;     // the tools, run through kabuk_ciktisi
  std::string codesign;
  std::string birimler;  // where the system mounts disk images, with the final slash: "/Volumes/"
  // Whether a start outside a bundle says so in the log. It does on macOS; elsewhere being outside a bundle
  // is the normal case and the log stays as it was.
  bool paket_disi_satiri = true;
};

// This platform's settings (tools from process/system_tools.h).
OnarimAyarlari varsayilan_onarim_ayarlari();

// Called once, synchronously, by the setup sequence after the log is opened.
void macos_onar(AppHandle& app);

namespace testing_only {
void onarim_ayarla(const OnarimAyarlari& ayarlar);
void onarim_sifirla();
}  // namespace testing_only

}  // namespace lunvar
