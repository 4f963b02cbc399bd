#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when the test ends.
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace lunvar::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/lunvar-test-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) dir_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace lunvar::testing
