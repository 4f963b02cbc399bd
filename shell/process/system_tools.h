#pragma once
// Where the system's own command-line tools live, named once per platform. Each platform answers in a file
// of its own beside this header (system_tools_linux.cpp, system_tools_macos.cpp); only the built platform's
// file is compiled.
#include <filesystem>
#include <string>

namespace lunvar {

struct SistemAraclari {
  std::string lsof;
  std::string ps;
  std::string kill;
  std::string pkill;  // a bare name, looked up on the search path
  std::string xattr;
  std::string codesign;
  // The folder whose <pid>/exe link names a process's program file, where the system keeps one (Linux, whose
  // `ps -o comm=` gives only a 15-character name). Empty on macOS, where `ps -o comm=` gives the whole path.
  std::filesystem::path surec_klasoru;
};

SistemAraclari sistem_araclari();

}  // namespace lunvar
