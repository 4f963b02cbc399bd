#pragma once
// An installation of the old version in a temporary folder, and an archive installed over it from an open
// file, as the update does: shared by the install and roll-back tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "update/install.h"
#include "update/layout.h"
#include "update_fixtures.h"

namespace lunvar::testing {

class InstallationFixture : public ::testing::Test {
 protected:
  static constexpr const char* kShell = "morvena-lunvar";

  void SetUp() override {
    installation = dir.path() / "lunvar";
    make_installation(installation, kShell, "eski");
    before = tree_listing(installation);
    auto y = kurulum_yeri(installation / kShell);
    ASSERT_TRUE(y.ok()) << y.error();
    yer = *y;
  }

  // Installs version `surum` from `entries`; the answer is the staging folder holding the old tree.
  Result<fs::path> install(const std::vector<TarEntry>& entries, std::function<void()> before_swap = {},
                           const std::string& surum = "1.2.176") {
    const fs::path archive = dir.path() / "arsiv.tar.gz";
    write_tar_gz(archive, entries);
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    auto s = guncellemeyi_kur(fd, yer, surum, std::move(before_swap));
    ::close(fd);
    fs::remove(archive);
    return s;
  }

  // Names beside the installation other than the installation itself.
  std::vector<std::string> leftovers() { return names_beside(installation); }

  // A fresh installation of the old version with nothing beside it, for the next row of a table.
  void start_over() {
    fs::remove_all(installation);
    for (const auto& n : leftovers()) fs::remove_all(dir.path() / n);
    make_installation(installation, kShell, "eski");
  }

  TempDir dir;
  fs::path installation;
  KurulumYeri yer;
  std::map<std::string, std::string> before;
};

}  // namespace lunvar::testing
