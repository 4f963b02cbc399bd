// Kill -9 at each step of an update: afterwards the installation is the complete old tree or the complete
// new one, and the next start works. The updating process is this test program run again as a child
// (CrashChild.Run), which stops itself at the step named in its environment and waits to be killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "update/cleanup.h"
#include "update/download.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/updater.h"
#include "update_fixtures.h"
#include "update_server.h"

extern char** environ;

namespace lunvar {
namespace {

using testing::MinisignKey;
using testing::TarEntry;
using testing::TempDir;
using testing::UpdateServer;
namespace fs = std::filesystem;

constexpr const char* kShell = "morvena-lunvar";

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Says where it stopped, then waits for the kill.
void stop_here(const std::string& step) {
  std::printf("DUR %s\n", step.c_str());
  std::fflush(stdout);
  while (true) ::pause();
}

TEST(CrashChild, Run) {
  if (env("LUNVAR_CRASH_STEP").empty()) GTEST_SKIP() << "run only as the child of the crash tests";
  const std::string step = env("LUNVAR_CRASH_STEP");
  const int count = std::stoi(env("LUNVAR_CRASH_COUNT"));
  int seen = 0;
  auto at = [&](std::string_view s) {
    if (s == step && ++seen == count) stop_here(step);
  };
  GuncelleyiciAyari ayar;
  ayar.ayarlar.endpoints = {env("LUNVAR_CRASH_MANIFEST"), env("LUNVAR_CRASH_MANIFEST")};
  ayar.ayarlar.pubkey = env("LUNVAR_CRASH_PUBKEY");
  ayar.ayarlar.platform = platform_anahtari();
  ayar.calisan_surum = "1.2.175";
  ayar.download_folder = env("LUNVAR_CRASH_DATA");
  ayar.own_executable = env("LUNVAR_CRASH_EXE");
  ayar.adim = at;
  auto u = imzali_guncelleyici(ayar);
  ASSERT_TRUE(u.ok()) << u.error();
  auto found = (*u)->denetle();
  ASSERT_TRUE(found.ok() && found->has_value());
  ASSERT_TRUE((*u)->indir([&](size_t, uint64_t) { at("indirme"); }).ok());
  at("dogrulandi");
  ASSERT_TRUE((*u)->kur().ok());
  at("bitti");
}

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    key = MinisignKey::make(dir.path(), "imza");
    ASSERT_TRUE(fs::exists(key.pub)) << "the minisign tool is needed";
    auto tree = testing::install_tree("lunvar-1.2.176", kShell, "yeni");
    // Incompressible filler: the download takes more than two blocks, so the kill at its second block
    // comes while it is still running, and the unpack takes several entries.
    std::string filler(2 * kIndirmeBlogu + 1, '\0');
    randombytes_buf(filler.data(), filler.size());
    tree.push_back({"lunvar-1.2.176/resources/model.bin", TarEntry::File, filler, 0644});
    const fs::path archive = dir.path() / "a.tar.gz";
    testing::write_tar_gz(archive, tree);
    const std::string sig = key.sign(archive, "version:1.2.176 platform:" + platform_anahtari());
    server.answer("/a.tar.gz", {200, "application/gzip", testing::slurp(archive)});
    server.answer("/latest.json",
                  {200, "application/json",
                   nlohmann::json{{"version", "1.2.176"},
                                  {"platforms", {{platform_anahtari(), {{"url", server.url("/a.tar.gz")}, {"signature", sig}}}}}}
                       .dump()});
    // The complete new tree, as an install that ran to its end leaves it.
    testing::make_installation(dir.path() / "beklenen", kShell, "yeni");
    testing::spit(dir.path() / "beklenen" / "resources" / "model.bin", filler);
    new_listing = testing::tree_listing(dir.path() / "beklenen");
    fs::remove_all(dir.path() / "beklenen");
  }

  // Runs the child until it stops at `step` (its `count`-th time), kills it with SIGKILL, and answers
  // where it stopped.
  std::string kill_at(const std::string& step, int count, const fs::path& installation, const fs::path& data) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "pipe";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=CrashChild.Run"};
    std::vector<std::string> envs = {"LUNVAR_CRASH_STEP=" + step,
                                     "LUNVAR_CRASH_COUNT=" + std::to_string(count),
                                     "LUNVAR_CRASH_MANIFEST=" + server.url("/latest.json"),
                                     "LUNVAR_CRASH_PUBKEY=" + key.config(),
                                     "LUNVAR_CRASH_DATA=" + data.string(),
                                     "LUNVAR_CRASH_EXE=" + (installation / kShell).string()};
    for (char** e = environ; *e; ++e) {
      if (!std::string_view(*e).starts_with("LUNVAR_CRASH_")) envs.emplace_back(*e);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0) {
      ::close(out[0]);
      return "spawn";
    }
    std::string got;
    char buf[4096];
    ssize_t n;
    while (got.find("DUR ") == std::string::npos || got.find('\n', got.find("DUR ")) == std::string::npos) {
      n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    const size_t at = got.find("DUR ");
    return at == std::string::npos ? "child ended: " + got : got.substr(at + 4, got.find('\n', at) - at - 4);
  }

  TempDir dir;
  UpdateServer server;
  MinisignKey key;
  std::map<std::string, std::string> new_listing;
};

TEST_F(Crash, KillAtEachStepLeavesACompleteTreeThatStarts) {
  struct Row {
    const char* step;
    int count;
    bool expect_new;
  } rows[] = {
      {"indirme", 2, false},       // during the download
      {"dogrulandi", 1, false},    // verified, nothing unpacked yet
      {"acma", 3, false},          // during the unpack
      {"denetlendi", 1, false},    // new tree complete in staging, not swapped
      {"degistirildi", 1, true},   // swapped, before the restart
  };
  for (const auto& r : rows) {
    const fs::path root = dir.path() / r.step;
    const fs::path installation = root / "kurulum" / "lunvar";
    const fs::path data = root / "veri" / "guncelleme";
    testing::make_installation(installation, kShell, "eski");
    const auto old_listing = testing::tree_listing(installation);
    ASSERT_EQ(kill_at(r.step, r.count, installation, data), r.step) << r.step;

    EXPECT_EQ(testing::tree_listing(installation), r.expect_new ? new_listing : old_listing) << r.step;
    // The next start: the installation runs, and its clean-up removes whatever the killed update left.
    auto yer = kurulum_yeri(installation / kShell);
    ASSERT_TRUE(yer.ok());
    EXPECT_TRUE(duzeni_denetle(installation, *yer).ok()) << r.step;
    const std::string expected = r.expect_new ? "yeni" : "eski";
    FILE* p = ::popen(("'" + (installation / kShell).string() + "'").c_str(), "r");
    char line[64] = {0};
    ASSERT_NE(p, nullptr);
    (void)std::fgets(line, sizeof line, p);
    ::pclose(p);
    EXPECT_EQ(std::string(line), "shell " + expected + "\n") << r.step;
    // The next start's clean-up; a new version's old tree stays until the new version proves itself.
    const TemizlikSonucu t = testing::clean_up(*yer);
    EXPECT_TRUE(t.hatalar.empty()) << r.step << ": " << ::testing::PrintToString(t.hatalar);
    EXPECT_EQ(t.kanit_bekleniyor, r.expect_new) << r.step;
    if (r.expect_new) { EXPECT_TRUE(kanitlandi(*yer).empty()) << r.step; }
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(installation.parent_path())) beside.push_back(e.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"lunvar"}) << r.step;
    // The archive was unlinked as soon as it was created.
    if (fs::exists(data)) { EXPECT_TRUE(fs::is_empty(data)) << r.step; }
  }
}

}  // namespace
}  // namespace lunvar
