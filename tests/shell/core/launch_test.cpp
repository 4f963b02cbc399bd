// spawn_core with the in-memory launcher: the command, the core's environment, the resource copies and the
// launcher's errors; and the recursive copy itself, which follows no link.
#include <functional>

#include "app/instance_lock.h"
#include "backend/fake/fake_app.h"
#include "backend/fake/fake_launcher.h"
#include "core/core_state.h"
#include "core/launch.h"
#include "core/resources.h"
#include "core_fixture.h"
#include "profiles/profile_name.h"
#include "runtime/clock.h"

namespace lunvar {
namespace {

using namespace lunvar::testing;

class Launch : public ::testing::Test {
 protected:
  Launch() : app(clock, launcher) {}
  ~Launch() override {
    for (auto& c : launcher.children()) c->close();
    app.stop_tasks();
  }
  // Launches with standard error captured (the resource messages go there only).
  Result<std::shared_ptr<ChildHandle>> launch(std::vector<std::string>* err_lines = nullptr) {
    StderrCapture cap(tmp.path() / "stderr.txt");
    auto r = spawn_core(app);
    cap.restore();
    if (err_lines) *err_lines = cap.lines();
    return r;
  }

  CoreStateReset reset;
  TempDir tmp;
  VirtualClock clock;
  fake::FakeLauncher launcher;
  fake::FakeApp app;
};

TEST_F(Launch, StartsTheSideExecutableWithTheCoresEnvironment) {
  EnvVar profil("MRV_PROFIL", "ikinci avukat");
  testing_only::agent_portunu_ayarla(18791);
  app.data_dir = tmp.path() / "data";
  auto h = launch();
  ASSERT_TRUE(h.ok()) << h.error();
  ASSERT_EQ(launcher.spawns().size(), 1u);
  const SpawnSpec wanted = launcher.spawns()[0];
  EXPECT_EQ(wanted.program, "/fake/bin/mrv-kasa-core");
  EXPECT_TRUE(wanted.args.empty());
  EXPECT_EQ(wanted.env, (std::map<std::string, std::string>{
                          {"MRV_AGENT_PORT", "18791"},
                          {"MRV_PROFIL", "ikinci avukat"},
                          {"MRV_AGENT_DATA", profil_veri_dizini("ikinci avukat")},
                          {"MRV_VARLIK_DIR", (tmp.path() / "data" / "varliklar").string()},
                      }));
  EXPECT_EQ((*h)->pid(), launcher.children()[0]->pid());
}

TEST_F(Launch, WithoutALocalDataFolderTheResourceFolderIsEmptyAndNothingIsCopied) {
  app.resource_dir = tmp.path() / "bundle";
  fs::create_directories(tmp.path() / "bundle" / "ner_model");
  std::vector<std::string> err_lines;
  ASSERT_TRUE(launch(&err_lines).ok());
  EXPECT_EQ(launcher.spawns()[0].env.at("MRV_VARLIK_DIR"), "");
  EXPECT_EQ(launcher.spawns()[0].env.at("MRV_AGENT_PORT"), "8791");
  EXPECT_TRUE(err_lines.empty());
}

TEST_F(Launch, CopiesMissingResourcesOnceAndNeverRefreshesThem) {
  app.data_dir = tmp.path() / "data";
  app.resource_dir = tmp.path() / "bundle";
  dosya_yaz(tmp.path() / "bundle" / "ner_model" / "model.bin", "weights");
  dosya_yaz(tmp.path() / "bundle" / "ner_model" / "vocab" / "tr.txt", "kelime");
  dosya_yaz(tmp.path() / "bundle" / "tesseract" / "tur.traineddata", "tur");
  std::vector<std::string> err_lines;
  ASSERT_TRUE(launch(&err_lines).ok());
  EXPECT_EQ(err_lines, (std::vector<std::string>{"[lunvar] varlık açıldı: ner_model",
                                                 "[lunvar] varlık açıldı: tesseract"}));
  const fs::path v = tmp.path() / "data" / "varliklar";
  EXPECT_EQ(dosya_oku(v / "ner_model" / "vocab" / "tr.txt"), "kelime");
  EXPECT_EQ(dosya_oku(v / "tesseract" / "tur.traineddata"), "tur");

  // Second start with both folders present: no copy, no message, even when the bundle changed.
  dosya_yaz(tmp.path() / "bundle" / "ner_model" / "model.bin", "new weights");
  ASSERT_TRUE(launch(&err_lines).ok());
  EXPECT_TRUE(err_lines.empty());
  EXPECT_EQ(dosya_oku(v / "ner_model" / "model.bin"), "weights");
}

TEST_F(Launch, SkipsMissingResourcesAndReportsAFailedCopy) {
  app.data_dir = tmp.path() / "data";
  app.resource_dir = tmp.path() / "bundle";
  // No ner_model in the bundle; tesseract is a plain file, not a folder: both are skipped silently.
  dosya_yaz(tmp.path() / "bundle" / "tesseract", "not a folder");
  std::vector<std::string> err_lines;
  ASSERT_TRUE(launch(&err_lines).ok());
  EXPECT_TRUE(err_lines.empty());

  // A copy that fails half-way reports the resource and the error, and the launch goes on.
  fs::remove(tmp.path() / "bundle" / "tesseract");
  dosya_yaz(tmp.path() / "bundle" / "tesseract" / "a.txt", "a");
  dosya_yaz(tmp.path() / "bundle" / "tesseract" / "b.txt", "b", fs::perms::none);
  if (::geteuid() == 0) {
    // root reads anything: make the second entry a dangling link instead
    fs::remove(tmp.path() / "bundle" / "tesseract" / "b.txt");
    fs::create_symlink(tmp.path() / "nowhere", tmp.path() / "bundle" / "tesseract" / "b.txt");
  }
  auto h = launch(&err_lines);
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(err_lines.size(), 1u);
  EXPECT_TRUE(err_lines[0].starts_with("[lunvar] varlık açılamadı (tesseract): ")) << err_lines[0];
  // The half-copied folder stays and is not copied again.
  ASSERT_TRUE(launch(&err_lines).ok());
  EXPECT_TRUE(err_lines.empty());
  EXPECT_TRUE(fs::is_directory(tmp.path() / "data" / "varliklar" / "tesseract"));
}

// This process never took the instance lock, as a shell does whose lock another shell holds: its launch
// must leave a left-over core on the port alone, since only the lock's owner may end cores it did not start.
TEST_F(Launch, WithoutTheInstanceLockNoLeftOverCoreIsEnded) {
  CORE_SIM_GEREKLI();
  ASSERT_FALSE(kilit_tutuluyor());
  const uint16_t port = bos_port();
  testing_only::agent_portunu_ayarla(port);
  EnvVar no_portal("MRV_SIM_PORTAL_PORT", "yok");
  SimCore left_over(cekirdek_kopyala(tmp.path() / "old"), port);
  ASSERT_TRUE(left_over.wait_listening());
  LogFile log(tmp.path() / "kabuk.log");
  ASSERT_TRUE(spawn_core(app).ok());
  EXPECT_TRUE(canli(left_over.pid()));
  EXPECT_EQ(sayisi(log.messages(), "YETİM"), 0);
}

TEST_F(Launch, ReturnsTheLaunchersErrorText) {
  launcher.missing_error = "mrv-kasa-core bulunamadı: /x";
  auto missing = launch();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "mrv-kasa-core bulunamadı: /x");
  launcher.missing_error.clear();
  launcher.spawn_error = "izin yok";
  auto refused = launch();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "izin yok");
  EXPECT_TRUE(launcher.children().empty());
}

TEST_F(Launch, AStopRequestedBeforeTheStartLaunchesNothing) {
  std::stop_source stop;
  stop.request_stop();
  auto r = spawn_core(app, stop.get_token());
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(launcher.spawns().empty());
}

TEST_F(Launch, OnceTheExitBeganNothingIsLaunchedOrStored) {
  SinyalKaydi sinyaller;
  auto before = spawn_core(app);  // launched just before the exit began, stored just after
  ASSERT_TRUE(before.ok());
  cikisi_baslat();
  auto r = spawn_core(app);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(launcher.spawns().size(), 1u);
  EXPECT_FALSE(cekirdegi_yerlestir(*before));
  EXPECT_TRUE(launcher.children()[0]->killed());
  // The refused core's helpers are asked to end too.
  EXPECT_EQ(sinyaller.cagrilar(), std::vector<std::string>{SinyalKaydi::cocuklari((*before)->pid())});
  std::lock_guard lock(core_process().mu);
  EXPECT_EQ(core_process().handle, nullptr);
}

TEST(KopyalaOzyineli, CopiesATreeAndStopsAtTheFirstError) {
  TempDir tmp;
  const fs::path src = tmp.path() / "src";
  dosya_yaz(src / "a.txt", "A");
  dosya_yaz(src / "sub" / "deeper" / "b.txt", "B");
  fs::create_directories(src / "empty");
  const fs::path dst = tmp.path() / "x" / "y" / "dst";  // missing parents are made
  ASSERT_TRUE(kopyala_ozyineli(src, dst).ok());
  EXPECT_EQ(dosya_oku(dst / "a.txt"), "A");
  EXPECT_EQ(dosya_oku(dst / "sub" / "deeper" / "b.txt"), "B");
  EXPECT_TRUE(fs::is_directory(dst / "empty"));

  auto missing = kopyala_ozyineli(tmp.path() / "no-such", tmp.path() / "out");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("no-such"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "out"));  // the target was made before the listing failed
}

// A link in the bundle's resources, or one standing where a copy goes, must not let the copy read or write
// outside the folders it was given: the copy refuses it and says which path it was.
TEST(KopyalaOzyineli, RefusesLinksInsteadOfFollowingThem) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& src, const fs::path& dst, const fs::path& outside)> plant;
    const char* refused;  // the path (under the test folder) the error names
  };
  const std::vector<Case> cases = {
      {"a link to a file outside",
       [](const fs::path& src, const fs::path&, const fs::path& outside) {
         fs::create_symlink(outside / "secret.txt", src / "model.bin");
       },
       "src/model.bin"},
      {"a link to a folder outside",
       [](const fs::path& src, const fs::path&, const fs::path& outside) {
         fs::create_directory_symlink(outside, src / "sub");
       },
       "src/sub"},
      {"a link already where the copy goes",
       [](const fs::path& src, const fs::path& dst, const fs::path& outside) {
         dosya_yaz(src / "model.bin", "model");
         fs::create_directories(dst);
         fs::create_symlink(outside / "secret.txt", dst / "model.bin");
       },
       "dst/model.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path src = tmp.path() / "src", dst = tmp.path() / "dst", outside = tmp.path() / "outside";
    dosya_yaz(outside / "secret.txt", "secret");
    fs::create_directories(src);
    c.plant(src, dst, outside);
    auto copied = kopyala_ozyineli(src, dst);
    ASSERT_FALSE(copied.ok());
    EXPECT_NE(copied.error().find((tmp.path() / c.refused).string()), std::string::npos) << copied.error();
    EXPECT_EQ(dosya_oku(outside / "secret.txt"), "secret");  // never overwritten
    EXPECT_FALSE(fs::exists(dst / "secret.txt"));
    EXPECT_FALSE(fs::exists(dst / "sub" / "secret.txt"));
    if (!fs::is_symlink(fs::symlink_status(dst / "model.bin"))) { EXPECT_FALSE(fs::exists(dst / "model.bin")); }
  }
}

}  // namespace
}  // namespace lunvar
