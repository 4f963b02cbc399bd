#pragma once
// A fake application bundle in a temporary folder, and fake `xattr` and `codesign` programs first on the
// search path that record how they were called and answer as the test tells them.
#include <map>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "repair/bundle_repair.h"
#include "repair/mac_not.h"

namespace lunvar::testing {

constexpr const char* kPaketAdi = "Morvena Lunvar.app";

// <root>/<konum>/Morvena Lunvar.app/Contents/MacOS with the shell executable linked in. The core file is
// the test's business.
struct FakeBundle {
  FakeBundle(const fs::path& kok, const std::string& konum) : root(kok) {
    paket = root / konum / kPaketAdi;
    macos = paket / "Contents" / "MacOS";
    exe = macos / "morvena-lunvar";
    cekirdek = macos / "mrv-kasa-core";
    fs::create_directories(macos);
    fs::create_directories(paket / "Contents" / "Resources");
    fs::create_symlink(LUNVAR_SHELL_PATH, exe);
  }
  // A plain core file with the given mode.
  void cekirdek_yaz(fs::perms mod) const { dosya_yaz(cekirdek, "#!/bin/sh\nexit 0\n", mod); }

  fs::path root, paket, macos, exe, cekirdek;
};

// What a fake tool answers to one kind of call, chosen by its first argument.
struct Yanit {
  int kod = 0;
  std::string out;
  std::string err;
};

inline std::string tirnakla(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Writes `<bin>/<ad>`: it appends "<ad> [arg] [arg] …" to `kayit`, plus " (çalıştırılabilir)" when it is
// `xattr -p` and the file it looks at may be executed, then answers by its first argument; any other call
// ends with status 1 and no output. Only shell built-ins, so the search path can hold nothing else.
inline void arac_yaz(const fs::path& bin, const std::string& ad, const std::map<std::string, Yanit>& yanitlar,
                     const fs::path& kayit) {
  std::string s = "#!/bin/sh\n{ printf '%s' " + tirnakla(ad) + "; for a in \"$@\"; do printf ' [%s]' \"$a\"; done\n";
  s += "  [ \"$1\" = -p ] && [ -x \"$3\" ] && printf ' (çalıştırılabilir)'\n  printf '\\n'; } >> " + tirnakla(kayit.string()) + "\n";
  s += "case \"$1\" in\n";
  for (const auto& [ilk, y] : yanitlar) {
    s += "  " + tirnakla(ilk) + ") printf '%s' " + tirnakla(y.out) + "; printf '%s' " + tirnakla(y.err) +
         " >&2; exit " + std::to_string(y.kod) + ";;\n";
  }
  s += "esac\nexit 1\n";
  dosya_yaz(bin / ad, s, fs::perms::owner_all);
}

// The repair's global state put back between tests: the note and the settings.
struct RepairReset {
  RepairReset() { clear(); }
  ~RepairReset() { clear(); }
  static void clear() {
    testing_only::mac_not_sifirla();
    testing_only::onarim_sifirla();
  }
};

// Replaces {P} with the bundle path and {C} with the core path.
inline std::string doldur(std::string s, const FakeBundle& b) {
  for (const auto& [k, v] : {std::pair<std::string, std::string>{"{P}", b.paket.string()}, {"{C}", b.cekirdek.string()}}) {
    for (size_t at = s.find(k); at != std::string::npos; at = s.find(k, at + v.size())) s.replace(at, k.size(), v);
  }
  return s;
}

}  // namespace lunvar::testing
