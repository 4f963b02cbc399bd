// The process entry undoes an installed update whose new version did not prove itself and then runs the old
// shell, by the installation's path: once the folders are exchanged, the entry's own link leads into the
// staging folder, to the failed shell. A new version that ends normally before its proof (a quit, the
// session's stop) keeps its chance. Real programs in real folders, in the program's own network namespace
// (private_network.h), since the entry takes the instance lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/instance_lock.h"
#include "other_process.h"
#include "private_network.h"
#include "process/run_tool.h"
#include "temp_home.h"
#include "update/install.h"
#include "update/layout.h"
#include "update/rollback.h"
#include "update/staging.h"

extern char** environ;

namespace lunvar {
namespace {

namespace fs = std::filesystem;
using testing::count_of;
using testing::read_text;
using testing::wait_until;
using testing::write_text;

constexpr const char* kEntry = "morvena-lunvar";
constexpr const char* kShellProgram = "morvena-lunvar-kabuk";
constexpr const char* kNewVersion = "1.2.176";
constexpr const char* kStartLine = "[lunvar] kabuk açıldı";

const fs::path& built_entry() {
  static const fs::path p = LUNVAR_SHELL_PATH;
  return p;
}

void script(const fs::path& p, const std::string& body) {
  write_text(p, "#!/bin/sh\n" + body + "\n");
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

void real_shell(const fs::path& p) { fs::copy_file(built_entry().parent_path() / kShellProgram, p); }

// An installation tree: the real entry, the shell program `shell` makes, a core that ends at once (it never
// answers, so no start proves itself), the transfer helper, a resource naming the tree, and the marker.
void make_tree(const fs::path& tree, const std::string& tag, const std::function<void(const fs::path&)>& shell) {
  fs::create_directories(tree / "resources");
  fs::copy_file(built_entry(), tree / kEntry);
  shell(tree / kShellProgram);
  script(tree / "morvena-lunvar-aktarim", "exit 0");
  script(tree / "mrv-kasa-core", "exit 0");
  write_text(tree / "resources" / "surum.txt", tag);
  write_text(tree / ".lunvar-kurulum",
             isaret_metni({kEntry, kShellProgram, "morvena-lunvar-aktarim", "mrv-kasa-core", "resources"}));
}

class EntryRollback : public ::testing::Test {
 protected:
  void SetUp() override {
    OZEL_AG_GEREKLI();
    ASSERT_TRUE(port_bos(kKilitPortu));
    ::setenv("LUNVAR_BACKEND", "fake", 1);
  }
  void TearDown() override {
    for (pid_t p : running_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    ::unsetenv("LUNVAR_BACKEND");
    ::unsetenv("XDG_DATA_HOME");
  }

  // A fresh installation of the old version under `root`, and the new version installed over it as the
  // update does, with the restart's count of its start.
  void install(const fs::path& root, const std::function<void(const fs::path&)>& old_shell,
               const std::function<void(const fs::path&)>& new_shell) {
    ::setenv("XDG_DATA_HOME", (root / "veri").c_str(), 1);
    installation = root / "kurulum" / "lunvar";
    make_tree(installation, "eski", old_shell);
    make_tree(root / "paket" / "lunvar-yeni", "yeni", new_shell);
    const fs::path archive = root / "paket.tar.gz";
    auto packed = run_tool("tar", {"-czf", archive.string(), "-C", (root / "paket").string(), "lunvar-yeni"});
    ASSERT_TRUE(packed.ok() && packed->success()) << (packed.ok() ? packed->err : packed.error());
    auto y = kurulum_yeri(installation / kEntry);
    ASSERT_TRUE(y.ok()) << y.error();
    yer = *y;
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    auto staging = guncellemeyi_kur(fd, yer, kNewVersion, {});
    ::close(fd);
    ASSERT_TRUE(staging.ok()) << staging.error();
    yeni_surum_baslatiliyor(yer);
    ASSERT_EQ(tag(), "yeni");
  }

  std::string tag() const { return read_text(installation / "resources" / "surum.txt"); }
  std::string log_text() const {
    return read_text(fs::path(std::getenv("XDG_DATA_HOME")) / "com.morvenaai.lunvar" / "gunluk" / "kabuk.log");
  }

  // Starts `program` of the installation in the background, its standard error into `err_file`.
  pid_t start(const char* program, const fs::path& err_file) {
    const std::string path = (installation / program).string();
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    running_.push_back(pid);
    return pid;
  }

  // Ends a started program with `sig`; its wait status.
  int end(pid_t pid, int sig) {
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::erase(running_, pid);
    return status;
  }

  testing::TempHome home;
  fs::path installation;
  KurulumYeri yer;
  std::vector<pid_t> running_;
};

TEST_F(EntryRollback, AfterTheNewShellFailedTheNextStartRunsTheOldShellFile) {
  install(home.dir(), [](const fs::path& p) { script(p, "echo \"kabuk eski $0\""); },
          [](const fs::path& p) { script(p, "exit 3"); });
  // The restart after the install runs the new shell program, which fails at once.
  auto restarted = run_tool((installation / kShellProgram).string(), {});
  ASSERT_TRUE(restarted.ok()) << restarted.error();
  ASSERT_EQ(restarted->code, 3);

  auto next = run_tool((installation / kEntry).string(), {});
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(next->code, 0) << next->err;
  EXPECT_EQ(next->out, "kabuk eski " + (installation / kShellProgram).string() + "\n") << next->err;
  EXPECT_NE(next->err.find(std::string("[lunvar] ") + kNewVersion +
                           " sürümü önceki açılışta kendini kanıtlayamadı — eski kurulum geri kondu."),
            std::string::npos)
      << next->err;
  EXPECT_EQ(tag(), "eski");
}

TEST_F(EntryRollback, OnlyAStartThatDidNotEndNormallyCountsAsFailed) {
  const struct Row {
    const char* name;
    int signal;        // how the new version's first start ends, before its proof
    bool rolled_back;  // what the next start does
  } rows[] = {
      {"stopped by the session", SIGTERM, false},
      {"interrupted from a terminal", SIGINT, false},
      {"killed", SIGKILL, true},
  };
  int n = 0;
  for (const auto& r : rows) {
    const fs::path root = home.dir() / std::to_string(++n);
    install(root, real_shell, real_shell);
    if (HasFatalFailure()) return;
    const pid_t first = start(kShellProgram, root / "ilk.err");
    ASSERT_TRUE(wait_until([&] { return count_of(log_text(), kStartLine) == 1; })) << r.name << ": " << log_text();
    const int status = end(first, r.signal);
    if (!r.rolled_back) { EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.name << ": " << status; }

    // The next start, through the entry.
    const pid_t next = start(kEntry, root / "sonraki.err");
    ASSERT_TRUE(wait_until([&] { return count_of(log_text(), kStartLine) == 2; })) << r.name << ": " << log_text();
    EXPECT_EQ(tag(), r.rolled_back ? "eski" : "yeni") << r.name;
    const std::string said = read_text(root / "sonraki.err");
    EXPECT_EQ(said.find("kendini kanıtlayamadı") != std::string::npos, r.rolled_back) << r.name << ": " << said;
    // A roll-back leaves the failed tree under a `geri-alindi` record, which the old shell's clean-up turns
    // into a remembered failed version; a version that keeps its chance stays waiting for its proof.
    const auto folders = hazirlik_klasorleri(yer);
    ASSERT_EQ(folders.size(), 1u) << r.name;
    const auto kayit = kaydi_oku(folders[0]);
    ASSERT_TRUE(kayit.has_value()) << r.name;
    EXPECT_EQ(kayit->durum, r.rolled_back ? HazirlikDurumu::GeriAlindi : HazirlikDurumu::KanitBekliyor) << r.name;
    (void)end(next, SIGTERM);
  }
}

}  // namespace
}  // namespace lunvar
