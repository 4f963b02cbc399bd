/*
 * Points the process-wide HOME at a temporary folder while a TempHome lives, then puts back the
 * values it saved; two helpers read and write whole files.
 */
#pragma once
// A fresh HOME for one test: the data root and every profile file live under it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "temp_dir.h"

namespace lunvar::testing {

class TempHome {
 public:
  TempHome() : dir_(tmp_.path()) {
    if (const char* h = std::getenv("HOME")) old_home_ = h;
    if (const char* u = std::getenv("USERPROFILE")) old_userprofile_ = u;
    ::setenv("HOME", dir_.c_str(), 1);
    ::unsetenv("USERPROFILE");
  }
  ~TempHome() {
    if (old_home_) ::setenv("HOME", old_home_->c_str(), 1);
    if (old_userprofile_) ::setenv("USERPROFILE", old_userprofile_->c_str(), 1);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path root() const { return dir_ / ".morvena-lunvar"; }

 private:
  // Must stay declared before dir_, which is initialised from it; the folder is removed only after
  // the destructor body has run.
  TempDir tmp_;
  std::filesystem::path dir_;
  std::optional<std::string> old_home_, old_userprofile_;
};

// A file that cannot be opened reads as an empty string, so a log can be polled before it exists.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace lunvar::testing
